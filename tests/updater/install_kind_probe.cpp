// Prints the platform keys this program file would try, for install_kind_test.
#include <cstdio>

#include "install_kind.h"
#include "package_install.h"
#include "update_manifest.h"

int main() {
  auto kind = qv::updater::installer_kind();
  auto keys = qv::updater::platform_keys(qv::updater::platform_os_name(), qv::updater::platform_arch_name(),
                                         kind ? std::optional<std::string_view>(*kind) : std::nullopt);
  for (std::size_t i = 0; i < keys.size(); ++i) std::printf("%s%s", i ? " " : "", keys[i].c_str());
  std::printf("\n");
  return 0;
}
