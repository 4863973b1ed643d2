// Records an installer kind in a copy of the program file that a package will carry:
//   qv_mark_install_kind <program file> <kind>      (kind: deb, nsis, msi)
// Rewrites the three kind characters after every marker text in the file; fails when
// the file holds no marker.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "install_kind.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qv_mark_install_kind <program file> <kind>\n");
    return 1;
  }
  std::string path = argv[1];
  auto code = qv::updater::installer_kind_code(argv[2]);
  if (!code) {
    std::fprintf(stderr, "qv_mark_install_kind: unknown installer kind %s\n", argv[2]);
    return 1;
  }
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "qv_mark_install_kind: cannot read %s\n", path.c_str());
      return 1;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string prefix(qv::updater::kInstallKindMarkerPrefix);
  const std::size_t code_length = qv::updater::kInstallKindMarkerLength - prefix.size();
  int marked = 0;
  for (std::size_t at = bytes.find(prefix); at != std::string::npos; at = bytes.find(prefix, at + 1)) {
    std::size_t kind_at = at + prefix.size();
    if (kind_at + code_length > bytes.size()) break;
    bool letters = true;
    for (std::size_t i = 0; i < code_length; ++i) letters = letters && bytes[kind_at + i] >= 'A' && bytes[kind_at + i] <= 'Z';
    if (!letters) continue;
    bytes.replace(kind_at, code_length, *code);
    ++marked;
  }
  if (marked == 0) {
    std::fprintf(stderr, "qv_mark_install_kind: %s holds no installer-kind marker\n", path.c_str());
    return 1;
  }
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "qv_mark_install_kind: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("marked %s as installed by %s (%d marker%s)\n", path.c_str(), argv[2], marked, marked == 1 ? "" : "s");
  return 0;
}
