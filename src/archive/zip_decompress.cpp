#include "zip_decompress.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "deflate64.h"

namespace qv {

namespace {

constexpr std::size_t kInChunk = 8192;
constexpr std::size_t kOutChunk = 65536;
const char* const kTruncated = "unexpected end of compressed data";
constexpr std::uint64_t kMinLzmaDict = 4096;  // liblzma's own smallest dictionary
// XZ streams name their dictionary in block headers we do not rewrite, so the decoder
// gets a memory limit instead: what an entry of the stored size can need, and at
// least enough for the largest preset (64 MiB dictionary).
constexpr std::uint64_t kXzBaseMemory = 80u << 20;

// The entry's compressed bytes, in order, through the archive file's buffer.
struct Source {
  ZipFile& file;
  std::uint64_t pos;
  std::uint64_t remaining;

  Result<std::size_t> read(std::uint8_t* dst, std::size_t n) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(n, remaining));
    std::size_t done = 0;
    while (done < want) {
      auto got = file.read_some(pos, dst + done, want - done);
      if (!got) return got;
      if (*got == 0) return Result<std::size_t>::fail("unexpected end of file");
      done += *got;
      pos += *got;
      remaining -= *got;
    }
    return Result<std::size_t>::ok(done);
  }
};

Status copy_stored(Source& src, const EntrySink& sink) {
  std::vector<std::uint8_t> buf(kInChunk);
  while (true) {
    auto got = src.read(buf.data(), buf.size());
    if (!got) return Status::fail(got.error);
    if (*got == 0) return Status::ok();
    if (Status s = sink(buf.data(), *got); !s) return s;
  }
}

Status copy_deflate(Source& src, const EntrySink& sink) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return Status::fail("cannot initialise the Deflate decoder");
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
  std::vector<std::uint8_t> in(kInChunk), out(kOutChunk);
  while (true) {
    if (z.avail_in == 0) {
      auto got = src.read(in.data(), in.size());
      if (!got) return Status::fail(got.error);
      if (*got == 0) return Status::fail(kTruncated);
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(*got);
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      return Status::fail(z.msg ? z.msg : "invalid Deflate data");
    }
    if (std::size_t n = out.size() - z.avail_out; n > 0) {
      if (Status s = sink(out.data(), n); !s) return s;
    }
    if (rc == Z_STREAM_END) return Status::ok();
  }
}

Status copy_deflate64(Source& src, const EntrySink& sink) {
  return inflate64([&](std::uint8_t* buf, std::size_t n) { return src.read(buf, n); }, sink);
}

Status copy_bzip2(Source& src, const EntrySink& sink) {
  bz_stream b{};
  if (BZ2_bzDecompressInit(&b, 0, 0) != BZ_OK) return Status::fail("cannot initialise the BZIP2 decoder");
  std::unique_ptr<bz_stream, int (*)(bz_stream*)> guard(&b, BZ2_bzDecompressEnd);
  std::vector<std::uint8_t> in(kInChunk), out(kOutChunk);
  while (true) {
    if (b.avail_in == 0) {
      auto got = src.read(in.data(), in.size());
      if (!got) return Status::fail(got.error);
      if (*got == 0) return Status::fail(kTruncated);
      b.next_in = reinterpret_cast<char*>(in.data());
      b.avail_in = static_cast<unsigned>(*got);
    }
    b.next_out = reinterpret_cast<char*>(out.data());
    b.avail_out = static_cast<unsigned>(out.size());
    int rc = BZ2_bzDecompress(&b);
    if (rc != BZ_OK && rc != BZ_STREAM_END) return Status::fail("invalid BZIP2 data (error " + std::to_string(rc) + ")");
    if (std::size_t n = out.size() - b.avail_out; n > 0) {
      if (Status s = sink(out.data(), n); !s) return s;
    }
    if (rc == BZ_STREAM_END) return Status::ok();
  }
}

std::string lzma_error(lzma_ret rc) {
  switch (rc) {
    case LZMA_MEM_ERROR: return "not enough memory";
    case LZMA_MEMLIMIT_ERROR: return "memory usage limit reached";
    case LZMA_FORMAT_ERROR: return "file format not recognized";
    case LZMA_OPTIONS_ERROR: return "unsupported compression options";
    case LZMA_DATA_ERROR: return "compressed data is corrupt";
    case LZMA_BUF_ERROR: return kTruncated;
    default: return "LZMA decoder error " + std::to_string(static_cast<int>(rc));
  }
}

// Runs an initialised liblzma decoder over the rest of the source; `prefix` is fed first.
Status run_lzma(lzma_stream& z, Source& src, const EntrySink& sink, const std::vector<std::uint8_t>& prefix) {
  std::vector<std::uint8_t> in(kInChunk), out(kOutChunk);
  bool prefix_done = prefix.empty();
  bool input_end = false;
  while (true) {
    if (z.avail_in == 0 && !input_end) {
      if (!prefix_done) {
        z.next_in = prefix.data();
        z.avail_in = prefix.size();
        prefix_done = true;
      } else {
        auto got = src.read(in.data(), in.size());
        if (!got) return Status::fail(got.error);
        if (*got == 0) input_end = true;
        z.next_in = in.data();
        z.avail_in = *got;
      }
    }
    z.next_out = out.data();
    z.avail_out = out.size();
    lzma_ret rc = lzma_code(&z, input_end ? LZMA_FINISH : LZMA_RUN);
    if (std::size_t n = out.size() - z.avail_out; n > 0) {
      if (Status s = sink(out.data(), n); !s) return s;
    }
    if (rc == LZMA_STREAM_END) return Status::ok();
    if (rc != LZMA_OK) return Status::fail(lzma_error(rc));
    if (input_end && z.avail_out == out.size()) return Status::fail(kTruncated);
  }
}

// ZIP's LZMA method: a 4-byte header (version, properties size) and the LZMA
// properties, then raw LZMA data, with an end marker when flag bit 1 says so. It is
// fed to liblzma as a .lzma stream whose 13-byte header we build from those parts.
Status copy_lzma(Source& src, const OpenedEntry& e, const EntrySink& sink) {
  std::uint8_t head[4];
  auto got = src.read(head, 4);
  if (!got) return Status::fail(got.error);
  if (*got < 4) return Status::fail(kTruncated);
  std::size_t props_size = head[2] | (head[3] << 8);
  if (props_size != 5) return Status::fail("unsupported LZMA properties size");
  std::vector<std::uint8_t> alone(13);
  got = src.read(alone.data(), 5);
  if (!got) return Status::fail(got.error);
  if (*got < 5) return Status::fail(kTruncated);
  // The decoder reserves the whole dictionary up front, and its size is whatever the
  // header says (up to 4 GiB). No match reaches further back than the bytes already
  // unpacked, so a dictionary larger than the entry is never used: cap it there.
  std::uint32_t dict = static_cast<std::uint32_t>(alone[1]) | (static_cast<std::uint32_t>(alone[2]) << 8) |
                       (static_cast<std::uint32_t>(alone[3]) << 16) | (static_cast<std::uint32_t>(alone[4]) << 24);
  std::uint64_t needed = std::max<std::uint64_t>(e.entry.uncompressed_size, kMinLzmaDict);
  if (dict > needed) {
    dict = static_cast<std::uint32_t>(needed);
    for (int i = 0; i < 4; ++i) alone[1 + i] = static_cast<std::uint8_t>(dict >> (8 * i));
  }
  std::uint64_t size = (e.entry.flags & 0x0002) ? UINT64_MAX : e.entry.uncompressed_size;
  for (int i = 0; i < 8; ++i) alone[5 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  lzma_stream z = LZMA_STREAM_INIT;
  if (lzma_ret rc = lzma_alone_decoder(&z, UINT64_MAX); rc != LZMA_OK) return Status::fail(lzma_error(rc));
  std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> guard(&z, lzma_end);
  return run_lzma(z, src, sink, alone);
}

Status copy_xz(Source& src, const OpenedEntry& e, const EntrySink& sink) {
  lzma_stream z = LZMA_STREAM_INIT;
  std::uint64_t limit = kXzBaseMemory + std::min<std::uint64_t>(e.entry.uncompressed_size, UINT64_MAX - kXzBaseMemory);
  if (lzma_ret rc = lzma_stream_decoder(&z, limit, 0); rc != LZMA_OK) return Status::fail(lzma_error(rc));
  std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> guard(&z, lzma_end);
  return run_lzma(z, src, sink, {});
}

Status copy_zstd(Source& src, const EntrySink& sink) {
  std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> ctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
  if (!ctx) return Status::fail("cannot initialise the Zstandard decoder");
  std::vector<std::uint8_t> in(kInChunk), out(kOutChunk);
  std::size_t pending = 1;  // nonzero until a frame is complete
  while (true) {
    auto got = src.read(in.data(), in.size());
    if (!got) return Status::fail(got.error);
    if (*got == 0) break;
    ZSTD_inBuffer ib{in.data(), *got, 0};
    while (ib.pos < ib.size) {
      ZSTD_outBuffer ob{out.data(), out.size(), 0};
      pending = ZSTD_decompressStream(ctx.get(), &ob, &ib);
      if (ZSTD_isError(pending)) return Status::fail(ZSTD_getErrorName(pending));
      if (ob.pos > 0) {
        if (Status s = sink(out.data(), ob.pos); !s) return s;
      }
    }
  }
  // Drain what the decoder still holds for a frame whose input is all consumed.
  while (pending != 0) {
    ZSTD_inBuffer ib{nullptr, 0, 0};
    ZSTD_outBuffer ob{out.data(), out.size(), 0};
    pending = ZSTD_decompressStream(ctx.get(), &ob, &ib);
    if (ZSTD_isError(pending)) return Status::fail(ZSTD_getErrorName(pending));
    if (ob.pos > 0) {
      if (Status s = sink(out.data(), ob.pos); !s) return s;
    } else if (pending != 0) {
      return Status::fail(kTruncated);
    }
  }
  return Status::ok();
}

}  // namespace

Status copy_entry_data(ZipFile& file, const OpenedEntry& e, const EntrySink& sink) {
  Source src{file, e.data_offset, e.entry.compressed_size};
  std::uint32_t crc = 0;
  std::uint64_t written = 0;
  const std::uint64_t expected = e.entry.uncompressed_size;
  // Checks as it goes, so a stream that decompresses to more than the stored size
  // stops as soon as it passes it.
  EntrySink counted = [&](const std::uint8_t* data, std::size_t n) -> Status {
    written += n;
    if (written > expected) return Status::fail("entry is larger than its stored size");
    crc = static_cast<std::uint32_t>(crc32_z(crc, data, n));
    return sink(data, n);
  };
  Status s;
  switch (e.entry.method) {
    case 0: s = copy_stored(src, counted); break;
    case 8: s = copy_deflate(src, counted); break;
    case 9: s = copy_deflate64(src, counted); break;
    case 12: s = copy_bzip2(src, counted); break;
    case 14: s = copy_lzma(src, e, counted); break;
    case 93: s = copy_zstd(src, counted); break;
    case 95: s = copy_xz(src, e, counted); break;
    default: return Status::fail("unsupported compression method " + std::to_string(e.entry.method));
  }
  if (!s) return s;
  if (written != expected) return Status::fail("entry is smaller than its stored size");
  if (crc != e.entry.crc32) return Status::fail("invalid checksum");
  return Status::ok();
}

}  // namespace qv
