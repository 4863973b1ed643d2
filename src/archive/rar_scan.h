#pragma once
// A walk over the block structure of RAR 4 and RAR 5 archives, without decompressing
// anything. libarchive reads the entries; this walk tells what it does not say
// reliably: which entries are encrypted, whether the headers are encrypted, and
// whether the archive (or its last volume) stops short of its end.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct RarLayout {
  enum class Problem { none, cannot_open, not_rar, main_header_damaged, headers_encrypted };
  Problem problem = Problem::none;
  std::string os_error;  // for cannot_open
  bool rar5 = false;
  bool volume = false;  // the archive is one volume of a set
  // Each entry that starts in these volumes, in archive order.
  struct Entry {
    bool encrypted = false;
    std::optional<std::uint32_t> crc32;  // of the whole data, when the header has it
  };
  std::vector<Entry> entries;
  // Set when a block after the main header is damaged or cut off, or the archive
  // ends without its end-of-archive block (RAR 5): the number of entries before it.
  bool damaged = false;
  std::size_t damaged_after = 0;
  // The last volume walked says that another volume follows.
  bool next_volume_missing = false;
};

// Walks the given volumes in order (one path for a single archive).
RarLayout scan_rar(const std::vector<std::string>& volumes);

}  // namespace qv
