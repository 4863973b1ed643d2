#pragma once
// Installing a verified package on this platform: one implementation per platform
// (package_install_linux.cpp; a Windows build would start the NSIS or MSI command of
// windows_installer.h and end the program).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "package_kind.h"
#include "result.h"
#include "windows_installer.h"

namespace qv::updater {

struct InstallTarget {
  std::filesystem::path program_file;      // the program as installed, found at start-up
  std::vector<std::string> program_args;   // its arguments, for the installers that restart it
  WindowsInstallMode install_mode = WindowsInstallMode::Passive;
};

// On success the new release is in place; the caller answers and the page restarts
// the program.
Status install_package(PackageKind kind, std::string_view bytes, const InstallTarget& target);

// This platform's operating-system and processor names as the platform keys use them.
const char* platform_os_name();
const char* platform_arch_name();

}  // namespace qv::updater
