#pragma once
// Deflate64 ("enhanced deflate", ZIP method 9): Deflate with a 64 KiB window, length
// code 285 carrying 16 extra bits (lengths 3 to 65538) and distance codes 30 and 31
// (distances up to 65536). Everything else is as in Deflate.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "result.h"

namespace qv {

// Reads up to n bytes of compressed input into the buffer; 0 means the input ended.
using InflateInput = std::function<Result<std::size_t>(std::uint8_t* buf, std::size_t n)>;
// Receives the decompressed bytes in order, in pieces of at most 64 KiB.
using InflateOutput = std::function<Status(const std::uint8_t* data, std::size_t n)>;

// Decodes one whole Deflate64 stream (up to its final block). Memory use is constant:
// the 64 KiB window and one input buffer.
Status inflate64(const InflateInput& input, const InflateOutput& output);

}  // namespace qv
