// What happens to a verified package: its kind by its first bytes, the Windows
// installers' command lines, the Debian package tool's, and the portable bundle's
// unpacking and folder swap, which leaves the old program whole whatever fails.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "bundle_install.h"
#include "deb_install.h"
#include "package_kind.h"
#include "pdf_fixture.h"
#include "windows_installer.h"

namespace u = qv::updater;
namespace fs = std::filesystem;
using namespace std::string_literals;

// Each case pairs the first bytes of a package with the kind that detect_package_kind must report,
// or with nullopt when it must refuse. A prefix that is too short is refused, such as "M" or the
// first four of the Msi case's eight bytes, so the whole marker has to be present. "PK00" counts
// as Zip only when a "PK\x03\x04" header follows it.
TEST(PackageKind, IsToldByTheFirstBytes) {
  struct Case {
    std::string bytes;
    std::optional<u::PackageKind> kind;
  };
  for (const Case& c : std::vector<Case>{
           {"PK\x03\x04rest"s, u::PackageKind::Zip},
           {"PK\x05\x06rest"s, u::PackageKind::Zip},
           {"PK\x07\x08rest"s, u::PackageKind::Zip},
           {"PK00PK\x03\x04rest"s, u::PackageKind::Zip},
           {"MZ\x90\x00"s, u::PackageKind::Nsis},
           {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest"s, u::PackageKind::Msi},
           {"\x1F\x8B\x08\x00"s, u::PackageKind::TarGz},
           {"!<arch>\ndebian-binary   1700000000  0     0     100644  4         `\n2.0\n"s, u::PackageKind::Deb},
           {"PK\x03\x05"s, std::nullopt},
           {"PK00rest"s, std::nullopt},
           {"\xD0\xCF\x11\xE0"s, std::nullopt},
           {"!<arch>\nother"s, std::nullopt},
           {"M"s, std::nullopt},
           {""s, std::nullopt},
           {"#!/bin/sh\n"s, std::nullopt}}) {
    // Every refusal carries the same fixed error text whatever the bytes were, and empty input is
    // no exception.
    auto kind = u::detect_package_kind(c.bytes);
    if (c.kind) {
      // A failed ASSERT leaves the whole test, not only this case, so *kind is never read from an
      // empty result.
      ASSERT_TRUE(kind.has_value()) << c.bytes;
      EXPECT_EQ(*kind, *c.kind) << c.bytes;
    } else {
      ASSERT_FALSE(kind.has_value()) << c.bytes;
      EXPECT_EQ(kind.error, "invalid updater binary format");
    }
  }
}

// In Passive mode the flags are /P /R, in Quiet mode /S /R, and in BasicUi mode neither. /UPDATE
// /ARGS follow in every mode.
TEST(WindowsInstaller, NsisCommandLinePerMode) {
  auto passive = u::nsis_install_command("C:\\Temp\\q.exe", u::WindowsInstallMode::Passive, {}, {});
  EXPECT_EQ(passive.program, "C:\\Temp\\q.exe");
  EXPECT_EQ(passive.args, (std::vector<std::string>{"/P", "/R", "/UPDATE", "/ARGS"}));
  // Launch arguments are escaped: "a b" is quoted and the empty string becomes "". The fourth
  // parameter's items, such as "/D=x", are appended after them unchanged.
  auto with_args = u::nsis_install_command("q.exe", u::WindowsInstallMode::Passive, {"--flag", "a b", ""}, {"/D=x"});
  EXPECT_EQ(with_args.args, (std::vector<std::string>{"/P", "/R", "/UPDATE", "/ARGS", "--flag", "\"a b\"", "\"\"", "/D=x"}));
  EXPECT_EQ(u::nsis_install_command("q.exe", u::WindowsInstallMode::Quiet, {}, {}).args,
            (std::vector<std::string>{"/S", "/R", "/UPDATE", "/ARGS"}));
  EXPECT_EQ(u::nsis_install_command("q.exe", u::WindowsInstallMode::BasicUi, {}, {}).args,
            (std::vector<std::string>{"/UPDATE", "/ARGS"}));
}

// Given a system root, msiexec.exe is taken from its System32 folder, and with nullopt the bare
// name is used. The package path is escaped, so it is quoted here because of its spaces.
TEST(WindowsInstaller, MsiCommandLineWithAndWithoutSystemRoot) {
  auto set = u::msi_install_command("C:\\Users\\A B\\AppData\\Local\\Temp\\q.msi", u::WindowsInstallMode::Passive, {}, {},
                                    "C:\\Windows");
  EXPECT_EQ(set.program, "C:\\Windows\\System32\\msiexec.exe");
  EXPECT_EQ(set.args, (std::vector<std::string>{"/i", "\"C:\\Users\\A B\\AppData\\Local\\Temp\\q.msi\"", "/passive",
                                                "/promptrestart", "AUTOLAUNCHAPP=True", "LAUNCHAPPARGS=\"\""}));
  // Extra items come before AUTOLAUNCHAPP. The launch arguments are joined into one LAUNCHAPPARGS
  // value with inner quotes doubled. For example, "two words" is escaped to "two words" in quotes
  // and joined to --x "two words", and the doubled quotes give LAUNCHAPPARGS="--x ""two words""".
  auto unset = u::msi_install_command("q.msi", u::WindowsInstallMode::Quiet, {"--x", "two words"}, {"EXTRA=1"}, std::nullopt);
  EXPECT_EQ(unset.program, "msiexec.exe");
  EXPECT_EQ(unset.args, (std::vector<std::string>{"/i", "q.msi", "/quiet", "/promptrestart", "EXTRA=1", "AUTOLAUNCHAPP=True",
                                                  "LAUNCHAPPARGS=\"--x \"\"two words\"\"\""}));
  // Only args[2], the mode flag, is checked here. BasicUi maps to /qb+.
  EXPECT_EQ(u::msi_install_command("q.msi", u::WindowsInstallMode::BasicUi, {}, {}, "D:\\Win\\").args[2], "/qb+");
}

// Quoting happens only for spaces, quotes or an empty argument, so backslashes alone leave
// "C:\no\space" as it is. Backslashes are doubled only before a quote: the trailing "q\" becomes
// "q\\" before the closing quote. In a\\"b, the two backslashes become four and one more escapes
// the quote, giving five.
TEST(WindowsInstaller, ArgumentsSurviveTheCommandLineParser) {
  EXPECT_EQ(u::escape_windows_arg("plain"), "plain");
  EXPECT_EQ(u::escape_windows_arg(""), "\"\"");
  EXPECT_EQ(u::escape_windows_arg("C:\\Program Files\\q\\"), "\"C:\\Program Files\\q\\\\\"");
  EXPECT_EQ(u::escape_windows_arg("say \"hi\""), "\"say \\\"hi\\\"\"");
  EXPECT_EQ(u::escape_windows_arg("a\\\\\"b"), "\"a\\\\\\\\\\\"b\"");
  EXPECT_EQ(u::escape_windows_arg("C:\\no\\space"), "C:\\no\\space");
  EXPECT_EQ(u::join_command_line({"/P", "/R", "\"a b\""}), "/P /R \"a b\"");
  // The mode names are case-sensitive, so "Passive" is refused.
  EXPECT_TRUE(u::parse_windows_install_mode("passive").has_value());
  EXPECT_FALSE(u::parse_windows_install_mode("Passive").has_value());
}

// The package path stays one element of the argument list, so ";" and spaces in it remain part of
// the file name. Exit code 0 succeeds, and 126 and 127 share the cancelled text. Any other code is
// reported with its number.
TEST(DebInstall, GoesThroughThePrivilegePromptAsOneArgumentList) {
  EXPECT_EQ(u::deb_install_command("/tmp/quorvane-update-x/quorvane update; rm -rf ~.deb"),
            (std::vector<std::string>{"/usr/bin/pkexec", "/usr/bin/apt-get", "install", "--yes",
                                      "/tmp/quorvane-update-x/quorvane update; rm -rf ~.deb"}));
  EXPECT_TRUE(u::deb_install_outcome(0));
  EXPECT_EQ(*u::deb_install_outcome(126).error, "the installation was cancelled or not authorised");
  EXPECT_EQ(*u::deb_install_outcome(127).error, "the installation was cancelled or not authorised");
  EXPECT_EQ(*u::deb_install_outcome(100).error, "the package tool could not install the update (exit code 100)");
}

namespace {

// With type AE_IFLNK, link is a symbolic link target. With AE_IFREG and a non-empty link, the
// entry is a hard link and carries no data.
struct TarEntry {
  std::string name;
  mode_t type = AE_IFREG;
  std::string data;
  std::string link;  // symbolic or hard link target
  int mode = 0644;
};

// The archive is gzip-compressed pax-restricted tar built in a buffer of 4 << 20 = 4194304 bytes,
// which is cut down to the bytes actually written.
std::string make_tar_gz(const std::vector<TarEntry>& entries) {
  archive* w = archive_write_new();
  archive_write_add_filter_gzip(w);
  archive_write_set_format_pax_restricted(w);
  std::string out(4 << 20, '\0');
  size_t used = 0;
  archive_write_open_memory(w, out.data(), out.size(), &used);
  for (const TarEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, e.mode);
    if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.link.c_str());
    if (e.type == AE_IFREG && !e.link.empty()) archive_entry_set_hardlink(entry, e.link.c_str());
    // Links and folders are written with size 0, so their headers promise no data after them.
    archive_entry_set_size(entry, e.type == AE_IFREG && e.link.empty() ? static_cast<la_int64_t>(e.data.size()) : 0);
    archive_write_header(w, entry);
    if (e.type == AE_IFREG && e.link.empty()) archive_write_data(w, e.data.data(), e.data.size());
    archive_entry_free(entry);
  }
  // Closing flushes the gzip stream, so `used` is read only after the close.
  archive_write_close(w);
  archive_write_free(w);
  out.resize(used);
  return out;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Every file below a folder with its contents, to show that nothing changed.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // Keys are paths relative to root, and folders map to "<dir>". An added or removed empty
    // folder therefore also changes the snapshot.
    out[fs::relative(e.path(), root).string()] = e.is_regular_file() ? read_file(e.path()) : "<dir>";
  }
  return out;
}

// The release is one top folder holding the program (0755), the PORTABLE.txt marker, an icon and a
// changelog. It has no libpdfium.so, so a leftover library would show that the old folder was
// merged into rather than replaced.
std::vector<TarEntry> new_release() {
  return {{"quorvane/", AE_IFDIR, "", "", 0755},
          {"quorvane/quorvane", AE_IFREG, "new program", "", 0755},
          {"quorvane/PORTABLE.txt", AE_IFREG, "portable", "", 0644},
          {"quorvane/icons/32x32.png", AE_IFREG, "new icon", "", 0644},
          {"quorvane/CHANGELOG.md", AE_IFREG, "## [9.9.9]", "", 0644}};
}

// An installed portable program: <dir>/apps/quorvane/{quorvane, PORTABLE.txt, ...}.
struct Installed {
  // dir is declared first because members are built in declaration order, and folder reads
  // dir.path.
  fixture::TempDir dir;
  fs::path folder = dir.path / "apps" / "quorvane";
  fs::path program = folder / "quorvane";
  // The old installation holds the PORTABLE.txt marker, which install_bundle requires (see the
  // last test), and a library that the new release lacks.
  Installed() {
    write_file(program, "old program");
    write_file(folder / "PORTABLE.txt", "portable");
    write_file(folder / "libpdfium.so", "old library");
    write_file(folder / "CHANGELOG.md", "## [1.6.3]");
  }
  // What lies beside the program folder: only the folder itself after any install.
  std::vector<std::string> beside() const {
    std::vector<std::string> names;
    // This lists the apps folder, so any leftover backup or temporary folder beside the program
    // folder shows up.
    for (const auto& e : fs::directory_iterator(folder.parent_path())) names.push_back(e.path().filename().string());
    return names;
  }
};

}  // namespace

// A name is split into its first component (top) and the rest (inside), with "." components
// dropped. The second argument marks a folder entry such as "quorvane/". Absolute names, ".."
// leading out, a file with no top folder and the empty name are all refused.
TEST(BundleEntries, StayInsideTheProgramFolder) {
  auto ok = u::split_bundle_entry("./quorvane/icons/./32x32.png", false);
  ASSERT_TRUE(ok.has_value()) << ok.error;
  EXPECT_EQ(ok->top, "quorvane");
  EXPECT_EQ(ok->inside, fs::path("icons/32x32.png"));
  EXPECT_TRUE(u::split_bundle_entry("quorvane/", true).has_value());
  for (const char* bad : {"/etc/passwd", "quorvane/../../x", "../x", "quorvane/icons/../../x", "loose-file", ""}) {
    EXPECT_FALSE(u::split_bundle_entry(bad, false).has_value()) << bad;
  }
}

// The modes in the archive are kept: the program stays 0755 and the changelog has no execute bits.
TEST(BundleInstall, SwapsTheNewFolderInAndRemovesTheOld) {
  Installed installed;
  qv::Status s = u::install_bundle(make_tar_gz(new_release()), installed.program, u::system_folder_ops());
  ASSERT_TRUE(s) << *s.error;
  EXPECT_EQ(read_file(installed.program), "new program");
  EXPECT_EQ(read_file(installed.folder / "icons" / "32x32.png"), "new icon");
  EXPECT_FALSE(fs::exists(installed.folder / "libpdfium.so")) << "the old folder is replaced whole";
  EXPECT_EQ(installed.beside(), std::vector<std::string>{"quorvane"});
  struct stat st;
  ASSERT_EQ(::stat(installed.program.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  ASSERT_EQ(::stat((installed.folder / "CHANGELOG.md").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u);
}

// The new folder is unpacked into a private temporary folder; once swapped in it has
// the mode the program folder had, whatever that was (a shared installation stays
// open to its other users).
TEST(BundleInstall, TheNewFolderKeepsTheOldFoldersMode) {
  // The 07777 mask also compares the setuid, setgid and sticky bits, so the folder's whole mode
  // must match, not only rwx.
  for (mode_t mode : {0755, 0750, 0711, 0775, 0700}) {
    Installed installed;
    ASSERT_EQ(::chmod(installed.folder.c_str(), mode), 0);
    qv::Status s = u::install_bundle(make_tar_gz(new_release()), installed.program, u::system_folder_ops());
    ASSERT_TRUE(s) << *s.error;
    EXPECT_EQ(read_file(installed.program), "new program");
    struct stat st;
    ASSERT_EQ(::stat(installed.folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(installed.beside(), std::vector<std::string>{"quorvane"});
  }
}

TEST(BundleInstall, LeavesTheOldProgramWholeWhenAnyStepFails) {
  struct Case {
    const char* what;
    std::vector<TarEntry> entries;
    // Every call to ops.rename increments the counter, and the call whose number equals
    // failing_rename returns permission_denied instead of renaming.
    int failing_rename;  // 1: moving the old folder aside, 2: moving the new one in; 0: none
  };
  auto with = [](std::vector<TarEntry> extra) {
    std::vector<TarEntry> e = new_release();
    e.insert(e.end(), extra.begin(), extra.end());
    return e;
  };
  const std::vector<Case> cases = {
      {"an entry leading out", with({{"quorvane/../escaped", AE_IFREG, "x", "", 0644}}), 0},
      {"an absolute entry", with({{"/tmp/quorvane-absolute-entry", AE_IFREG, "x", "", 0644}}), 0},
      {"a symbolic link", with({{"quorvane/link", AE_IFLNK, "", "/etc", 0777}}), 0},
      {"a hard link", with({{"quorvane/hard", AE_IFREG, "", "quorvane/quorvane", 0644}}), 0},
      {"two top folders", with({{"other/file", AE_IFREG, "x", "", 0644}}), 0},
      {"no program inside", {{"quorvane/PORTABLE.txt", AE_IFREG, "portable", "", 0644}}, 0},
      {"not a portable folder", {{"quorvane/quorvane", AE_IFREG, "new", "", 0755}}, 0},
      {"a damaged archive", {}, 0},
      {"moving the old folder aside fails", new_release(), 1},
      {"moving the new folder in fails", new_release(), 2},
  };
  for (const Case& c : cases) {
    Installed installed;
    auto before = snapshot(installed.folder);
    // A case with no entries stands for a damaged archive, made by keeping only the first 60 bytes
    // of a valid one.
    std::string bundle = c.entries.empty() ? make_tar_gz(new_release()).substr(0, 60) : make_tar_gz(c.entries);
    u::FolderOps ops = u::system_folder_ops();
    int renames = 0;
    auto real_rename = ops.rename;
    // The lambda captures renames and c by reference. Every rename except the failing one goes
    // through to the real function.
    ops.rename = [&](const fs::path& from, const fs::path& to) {
      if (++renames == c.failing_rename) return std::make_error_code(std::errc::permission_denied);
      return real_rename(from, to);
    };
    qv::Status s = u::install_bundle(bundle, installed.program, ops);
    EXPECT_FALSE(s) << c.what;
    // The old folder must be byte-for-byte unchanged, and nothing may be left beside it after a
    // failure at any step, including the second rename.
    EXPECT_EQ(snapshot(installed.folder), before) << c.what;
    EXPECT_EQ(installed.beside(), std::vector<std::string>{"quorvane"}) << c.what << ": " << (s ? "" : *s.error);
    // Entries leading out or absolute entries must not be written anywhere, not even before the
    // install fails.
    EXPECT_FALSE(fs::exists(installed.dir.path / "apps" / "escaped")) << c.what;
    EXPECT_FALSE(fs::exists("/tmp/quorvane-absolute-entry")) << c.what;
  }
}

TEST(BundleInstall, NeverReplacesAFolderThatIsNotAPortableInstallation) {
  Installed installed;
  // With the marker removed, the install must fail with "not a portable installation" and leave
  // the folder untouched.
  fs::remove(installed.folder / "PORTABLE.txt");
  auto before = snapshot(installed.folder);
  qv::Status s = u::install_bundle(make_tar_gz(new_release()), installed.program, u::system_folder_ops());
  ASSERT_FALSE(s);
  EXPECT_NE(s.error->find("not a portable installation"), std::string::npos) << *s.error;
  EXPECT_EQ(snapshot(installed.folder), before);
  EXPECT_EQ(installed.beside(), std::vector<std::string>{"quorvane"});
}
