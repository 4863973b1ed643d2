#include "deb_install.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

extern char** environ;

namespace qv::updater {

namespace fs = std::filesystem;

std::vector<std::string> deb_install_command(const fs::path& deb_file) {
  // apt-get takes a package file when its name holds a "/", which an absolute path
  // always does; the path is one argument, whatever characters it holds.
  return {"/usr/bin/pkexec", "/usr/bin/apt-get", "install", "--yes", fs::absolute(deb_file).string()};
}

Status deb_install_outcome(int exit_code) {
  if (exit_code == 0) return Status::ok();
  // pkexec's own codes: the prompt was dismissed, or authorisation was refused.
  if (exit_code == 126 || exit_code == 127) return Status::fail("the installation was cancelled or not authorised");
  return Status::fail("the package tool could not install the update (exit code " + std::to_string(exit_code) + ")");
}

Status install_deb(std::string_view bytes) {
  std::error_code ec;
  std::string folder_template = (fs::temp_directory_path(ec) / "quorvane-update-XXXXXX").string();
  if (ec || !::mkdtemp(folder_template.data())) return Status::fail("cannot create a temporary folder for the update");
  const fs::path folder = folder_template;
  // apt's download user must be able to read the file; root can anyway.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec, ec);
  const fs::path file = folder / "quorvane-update.deb";
  auto done = [&folder](Status s) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return s;
  };
  {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return done(Status::fail("cannot write the update package to " + file.string()));
  }
  std::vector<std::string> command = deb_install_command(file);
  std::vector<char*> argv;
  for (std::string& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int err = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (err != 0) return done(Status::fail("cannot start " + command[0] + ": " + std::strerror(err)));
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return done(Status::fail(std::string("cannot wait for the package tool: ") + std::strerror(errno)));
  }
  if (!WIFEXITED(status)) return done(Status::fail("the package tool ended abnormally"));
  return done(deb_install_outcome(WEXITSTATUS(status)));
}

}  // namespace qv::updater
