// The RAR path on arbitrary bytes: our block walk, then the whole unpacking through
// libarchive, which must stay inside its folder and leave nothing behind.
#include <cstdint>

#include "archive_extract.h"
#include "fuzz_support.h"
#include "rar_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto path = fuzz::write_input(data, size, "input.rar");
  qv::RarLayout layout = qv::scan_rar({path.string()});
  if (layout.damaged && layout.damaged_after > layout.entries.size()) fuzz::fail("damage after more entries than walked");
  {
    auto dir = qv::extract_rar_to_temp(path.string());
    if (dir) fuzz::check_extraction(dir->path());
  }
  fuzz::check_clean();
  return 0;
}
