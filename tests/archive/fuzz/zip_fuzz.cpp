// Our ZIP reader on arbitrary bytes: the central directory, every entry streamed
// through its decompressor, and (when the declared sizes are small enough to write)
// the whole unpacking into a folder, which must stay inside that folder and vanish.
#include <algorithm>
#include <cstdint>

#include "archive_extract.h"
#include "fuzz_support.h"
#include "zip_decompress.h"
#include "zip_reader.h"

namespace {
constexpr std::uint64_t kOutputCap = 8u << 20;  // decompressed bytes per input
constexpr std::uint64_t kMaxStreamedSize = 512u << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto path = fuzz::write_input(data, size, "input.zip");
  std::uint64_t declared = 0;
  {
    auto file = qv::ZipFile::open(path.string());
    if (!file) fuzz::fail("cannot open the input: " + file.error);
    auto entries = qv::read_central_directory(*file);
    if (!entries) {
      declared = 0;
    } else {
      std::uint64_t out = 0;
      for (const auto& e : *entries) {
        declared += std::min<std::uint64_t>(e.uncompressed_size, kOutputCap + 1);
        // The XZ decoder may reserve as much memory as the entry's stored size; keep
        // that within the fuzzer's limit.
        if (e.uncompressed_size > kMaxStreamedSize) continue;
        auto opened = qv::open_entry(*file, e);
        if (!opened) continue;
        std::uint64_t n = 0;
        qv::Status s = qv::copy_entry_data(*file, *opened, [&](const std::uint8_t*, std::size_t k) {
          n += k;
          out += k;
          if (n > e.uncompressed_size) fuzz::fail("the sink saw more than the stored size");
          if (out > kOutputCap) return qv::Status::fail("cap");
          return qv::Status::ok();
        });
        if (s && n != e.uncompressed_size) fuzz::fail("success with the wrong size");
        if (out > kOutputCap) break;
      }
    }
  }
  if (declared <= kOutputCap) {
    auto dir = qv::extract_zip_to_temp(path.string());
    if (dir) fuzz::check_extraction(dir->path());
  }
  fuzz::check_clean();
  return 0;
}
