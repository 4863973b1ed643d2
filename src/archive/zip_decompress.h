#pragma once
// Streams one ZIP entry's data out of the archive, decompressing it by its method
// (stored, Deflate, Deflate64, BZIP2, LZMA, Zstandard, XZ) and checking its size and
// CRC-32 at the end. Nothing is held in memory beyond fixed-size buffers.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "result.h"
#include "zip_reader.h"

namespace qv {

using EntrySink = std::function<Status(const std::uint8_t* data, std::size_t n)>;

// Every decompressed byte goes to the sink in order. Fails with a description of a
// read, decompression, size or checksum error, or with the sink's own error.
Status copy_entry_data(ZipFile& file, const OpenedEntry& entry, const EntrySink& sink);

}  // namespace qv
