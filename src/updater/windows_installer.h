#pragma once
// The command lines that start a Windows installer during an update. Built here for
// every platform so they can be checked anywhere; only a Windows build starts them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace qv::updater {

enum class WindowsInstallMode { BasicUi, Quiet, Passive };

// "basicUi", "quiet" or "passive".
Result<WindowsInstallMode> parse_windows_install_mode(std::string_view text);

struct InstallerCommand {
  std::string program;
  std::vector<std::string> args;  // each already in its command-line form
};

// One argument as the Windows command-line parser reads it back: quoted when it is
// empty or holds a blank, tab or quote; backslashes doubled before a quote.
std::string escape_windows_arg(std::string_view arg);

// The installer program itself with the mode's switches, "/UPDATE", "/ARGS" and the
// program's own arguments, then any extra installer arguments.
InstallerCommand nsis_install_command(std::string_view installer_path, WindowsInstallMode mode,
                                      const std::vector<std::string>& program_args,
                                      const std::vector<std::string>& installer_args);

// msiexec.exe from SYSTEMROOT's System32 (plain "msiexec.exe" without SYSTEMROOT)
// installing the package and starting the program again with its arguments.
InstallerCommand msi_install_command(std::string_view msi_path, WindowsInstallMode mode,
                                     const std::vector<std::string>& program_args,
                                     const std::vector<std::string>& installer_args,
                                     const std::optional<std::string>& system_root);

// The arguments joined by blanks, as the shell's "open" verb receives them.
std::string join_command_line(const std::vector<std::string>& args);

}  // namespace qv::updater
