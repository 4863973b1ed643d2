#include "install_kind.h"

namespace qv::updater {

// Kept in the program file as one piece of text for the packaging step to find; read
// through a volatile pointer so that the compiler never folds the original value in.
extern "C" {
extern const char quorvane_install_kind_marker[kInstallKindMarkerLength + 1];
[[gnu::used]] const char quorvane_install_kind_marker[kInstallKindMarkerLength + 1] = "__QUORVANE_INSTALL_KIND_UNK";
}

std::optional<std::string> installer_kind_code(std::string_view kind) {
  if (kind == "deb") return "DEB";
  if (kind == "nsis") return "NSI";
  if (kind == "msi") return "MSI";
  return std::nullopt;
}

std::optional<std::string> installer_kind_from_code(std::string_view code) {
  if (code == "DEB") return "deb";
  if (code == "NSI") return "nsis";
  if (code == "MSI") return "msi";
  return std::nullopt;
}

std::optional<std::string> installer_kind() {
  const volatile char* marker = quorvane_install_kind_marker;
  std::string code;
  for (std::size_t i = kInstallKindMarkerPrefix.size(); i < kInstallKindMarkerLength; ++i) code += marker[i];
  return installer_kind_from_code(code);
}

}  // namespace qv::updater
