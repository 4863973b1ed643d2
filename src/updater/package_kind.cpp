#include "package_kind.h"

namespace qv::updater {

namespace {

bool starts_with(std::string_view bytes, std::string_view magic) { return bytes.substr(0, magic.size()) == magic; }

bool is_zip(std::string_view b) {
  using namespace std::string_view_literals;
  // Local file header, empty archive's end record, or a split archive's leading
  // data descriptor signature; the "PK00" form marks a spanned archive that turned
  // out to fit on one disk and is followed by a local file header.
  return starts_with(b, "PK\x03\x04"sv) || starts_with(b, "PK\x05\x06"sv) || starts_with(b, "PK\x07\x08"sv) ||
         starts_with(b, "PK00PK\x03\x04"sv);
}

}  // namespace

Result<PackageKind> detect_package_kind(std::string_view b) {
  using namespace std::string_view_literals;
  using R = Result<PackageKind>;
  if (is_zip(b)) return R::ok(PackageKind::Zip);
  if (starts_with(b, "MZ"sv)) return R::ok(PackageKind::Nsis);
  if (starts_with(b, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) return R::ok(PackageKind::Msi);
  if (starts_with(b, "\x1F\x8B"sv)) return R::ok(PackageKind::TarGz);
  // An "ar" archive whose first member is the package format's version file.
  if (starts_with(b, "!<arch>\ndebian-binary "sv)) return R::ok(PackageKind::Deb);
  return R::fail(kInvalidBinaryFormatText);
}

const char* package_kind_name(PackageKind kind) {
  switch (kind) {
    case PackageKind::Zip: return "ZIP archive";
    case PackageKind::Nsis: return "NSIS installer";
    case PackageKind::Msi: return "MSI package";
    case PackageKind::TarGz: return "portable bundle";
    case PackageKind::Deb: return "Debian package";
  }
  return "package";
}

}  // namespace qv::updater
