#pragma once
// Installing a Debian package of a newer release: through the system's privilege
// prompt (pkexec) with the system's package tool, which also brings in any new
// dependency. Never through a shell.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace qv::updater {

// The program and its arguments, the first element being the program.
std::vector<std::string> deb_install_command(const std::filesystem::path& deb_file);

// What the command's exit code means.
Status deb_install_outcome(int exit_code);

// Writes the package to a new temporary folder, runs the command and waits for it,
// then removes the folder.
Status install_deb(std::string_view bytes);

}  // namespace qv::updater
