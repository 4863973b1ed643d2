/*
 * Builds the Windows installer command lines used during an update: either the installer program's
 * own switches or an msiexec call, each carrying the program's arguments so the program starts
 * again afterwards. escape_windows_arg puts each argument into the form the Windows command-line
 * parser reads back, and join_command_line joins the finished arguments into one string.
 */
#include "windows_installer.h"

namespace qv::updater {

// Matching is exact and case-sensitive, so "Quiet" fails.
Result<WindowsInstallMode> parse_windows_install_mode(std::string_view text) {
  if (text == "basicUi") return Result<WindowsInstallMode>::ok(WindowsInstallMode::BasicUi);
  if (text == "quiet") return Result<WindowsInstallMode>::ok(WindowsInstallMode::Quiet);
  if (text == "passive") return Result<WindowsInstallMode>::ok(WindowsInstallMode::Passive);
  return Result<WindowsInstallMode>::fail("unknown install mode `" + std::string(text) +
                                          "`, expected one of `basicUi`, `quiet`, `passive`");
}

std::string escape_windows_arg(std::string_view arg) {
  // A non-empty argument with no blank, tab, newline, vertical tab or quote is returned unchanged,
  // backslashes included.
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(arg);
  std::string out = "\"";
  std::size_t backslashes = 0;
  // Backslashes are only counted until the next character shows what follows them: before a quote
  // each is doubled and one more escapes the quote, so one backslash then a quote becomes three
  // backslashes and the quote; before anything else they are written as they were.
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  // Backslashes before the closing quote are doubled so that it stays a quote.
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

InstallerCommand nsis_install_command(std::string_view installer_path, WindowsInstallMode mode,
                                      const std::vector<std::string>& program_args,
                                      const std::vector<std::string>& installer_args) {
  InstallerCommand cmd;
  cmd.program = std::string(installer_path);
  // BasicUi adds no switch; Quiet and Passive each add /R after their own switch.
  switch (mode) {
    case WindowsInstallMode::BasicUi: break;
    case WindowsInstallMode::Quiet: cmd.args = {"/S", "/R"}; break;
    case WindowsInstallMode::Passive: cmd.args = {"/P", "/R"}; break;
  }
  // Both program and installer arguments come after /ARGS.
  cmd.args.push_back("/UPDATE");
  cmd.args.push_back("/ARGS");
  for (const std::string& a : program_args) cmd.args.push_back(escape_windows_arg(a));
  for (const std::string& a : installer_args) cmd.args.push_back(escape_windows_arg(a));
  return cmd;
}

InstallerCommand msi_install_command(std::string_view msi_path, WindowsInstallMode mode,
                                     const std::vector<std::string>& program_args,
                                     const std::vector<std::string>& installer_args,
                                     const std::optional<std::string>& system_root) {
  InstallerCommand cmd;
  if (system_root) {
    std::string root = *system_root;
    // A root without a trailing separator, such as C:\Windows, gets a backslash before System32;
    // an empty root leaves the bare relative path System32\msiexec.exe.
    if (!root.empty() && root.back() != '\\' && root.back() != '/') root += '\\';
    cmd.program = root + "System32\\msiexec.exe";
  } else {
    cmd.program = "msiexec.exe";
  }
  cmd.args = {"/i", escape_windows_arg(msi_path)};
  switch (mode) {
    case WindowsInstallMode::BasicUi: cmd.args.push_back("/qb+"); break;
    case WindowsInstallMode::Quiet: cmd.args.push_back("/quiet"); break;
    case WindowsInstallMode::Passive: cmd.args.push_back("/passive"); break;
  }
  cmd.args.push_back("/promptrestart");
  for (const std::string& a : installer_args) cmd.args.push_back(escape_windows_arg(a));
  cmd.args.push_back("AUTOLAUNCHAPP=True");
  std::string joined;
  // The program's arguments are each escaped and joined into one property value, not passed as
  // separate arguments.
  for (std::size_t i = 0; i < program_args.size(); ++i) {
    if (i) joined += ' ';
    joined += escape_windows_arg(program_args[i]);
  }
  // The property value is itself quoted, so quotes inside it are doubled.
  std::string quoted;
  for (char c : joined) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  // For the arguments a and "b c", joined is a "b c" and the property becomes LAUNCHAPPARGS="a ""b
  // c""".
  cmd.args.push_back("LAUNCHAPPARGS=\"" + quoted + "\"");
  return cmd;
}

// No escaping happens here: each argument must already be in command-line form, as the builders
// above produce it.
std::string join_command_line(const std::vector<std::string>& args) {
  std::string out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ' ';
    out += args[i];
  }
  return out;
}

}  // namespace qv::updater
