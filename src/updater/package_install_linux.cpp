// Linux: our portable bundle replaces the program folder; a Debian package goes to
// the system's package tool. Windows installers are refused.
#include "bundle_install.h"
#include "deb_install.h"
#include "package_install.h"

namespace qv::updater {

Status install_package(PackageKind kind, std::string_view bytes, const InstallTarget& target) {
  switch (kind) {
    case PackageKind::TarGz: return install_bundle(bytes, target.program_file, system_folder_ops());
    case PackageKind::Deb: return install_deb(bytes);
    case PackageKind::Zip:
    case PackageKind::Nsis:
    case PackageKind::Msi: break;
  }
  return Status::fail(std::string("the update package is a Windows installer (") + package_kind_name(kind) +
                      ") and cannot be installed on Linux");
}

const char* platform_os_name() { return "linux"; }

const char* platform_arch_name() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "i686";
#elif defined(__arm__)
  return "armv7";
#else
  return "unknown";
#endif
}

}  // namespace qv::updater
