#pragma once
// How this copy of the program was installed, as recorded in the program file
// itself. The file carries a 27-character marker text whose last three characters
// say the installer kind; the packaging step rewrites them in the copy it packs
// ("DEB" for our Debian package). The unchanged marker ("UNK") means unknown.
#include <optional>
#include <string>
#include <string_view>

namespace qv::updater {

// The marker's first 24 characters; the kind follows.
inline constexpr std::string_view kInstallKindMarkerPrefix = "__QUORVANE_INSTALL_KIND_";
inline constexpr std::size_t kInstallKindMarkerLength = 27;

// "deb", "nsis", "msi", or nothing when unknown.
std::optional<std::string> installer_kind();

// The three marker characters for an installer kind ("deb" -> "DEB"); nothing for a
// kind the program does not know.
std::optional<std::string> installer_kind_code(std::string_view kind);
// The kind a marker's last three characters name.
std::optional<std::string> installer_kind_from_code(std::string_view code);

}  // namespace qv::updater
