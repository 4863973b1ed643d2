#pragma once
// What a downloaded (and verified) package is, told by its first bytes.
#include <string>
#include <string_view>

#include "result.h"

namespace qv::updater {

enum class PackageKind {
  Zip,       // a ZIP archive holding a Windows installer
  Nsis,      // a Windows executable installer ("MZ")
  Msi,       // a Windows Installer package (compound file)
  TarGz,     // our portable bundle: a gzip-compressed tar holding the program folder
  Deb,       // a Debian package
};

inline constexpr const char* kInvalidBinaryFormatText = "invalid updater binary format";

Result<PackageKind> detect_package_kind(std::string_view bytes);

const char* package_kind_name(PackageKind kind);

}  // namespace qv::updater
