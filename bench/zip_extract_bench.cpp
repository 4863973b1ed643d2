// Unpacking speed and memory of one large ZIP entry. The entry is never held whole in
// memory, so peak RSS should stay flat however large it is. Size in MiB from
// QV_BENCH_ZIP_MIB (default 256; 2048 for the 2 GiB case).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "archive_extract.h"
#include "pdf_fixture.h"

namespace fs = std::filesystem;

namespace {

// Writes the low `bytes` bytes of v least significant first, the byte order of every ZIP field;
// put(f, 0x1234, 2) writes 0x34, then 0x12.
void put(std::ofstream& f, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Writes a ZIP64 archive with one Deflate entry of `size` bytes of invoice-like text,
// streaming, so the fixture itself stays small in memory.
void write_big_zip(const fs::path& path, std::uint64_t size) {
  std::ofstream f(path, std::ios::binary);
  const std::string name = "big.pdf";
  // The placeholder header and the final one have the same length, so rewriting the header at
  // offset 0 later leaves the compressed data where it is.
  auto local_header = [&](std::uint32_t crc, std::uint64_t csize) {
    put(f, 0x04034b50, 4);
    put(f, 45, 2);
    put(f, 0, 2);
    put(f, 8, 2);
    put(f, 0, 4);
    put(f, crc, 4);
    // All-ones 32-bit sizes tell readers to take both sizes from the ZIP64 extra field (tag 1, 16
    // bytes) that follows the name.
    put(f, 0xFFFFFFFF, 4);
    put(f, 0xFFFFFFFF, 4);
    put(f, name.size(), 2);
    // 20 is that extra field in full: a 4-byte tag and length plus two 8-byte sizes.
    put(f, 20, 2);
    f << name;
    put(f, 1, 2);
    put(f, 16, 2);
    put(f, size, 8);
    put(f, csize, 8);
  };
  local_header(0, 0);
  z_stream z{};
  // Negative window bits give raw Deflate with no zlib wrapper, the form in which ZIP method 8
  // stores data; level 1 is zlib's fastest.
  deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string chunk, out(1 << 20, '\0');
  std::uint32_t crc = 0;
  std::uint64_t done = 0, csize = 0, line = 0;
  while (done < size) {
    chunk.clear();
    while (chunk.size() < (1 << 20)) chunk += "发票号码 " + std::to_string(line++) + " 金额 1200.00 购买方 某某科技有限公司\n";
    // The last chunk is cut to exactly the bytes still owed, so the entry is exactly `size` bytes
    // even when lines do not divide it.
    if (chunk.size() > size - done) chunk.resize(size - done);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size());
    done += chunk.size();
    z.next_in = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_in = static_cast<uInt>(chunk.size());
    // Only the final chunk is fed with Z_FINISH, which ends the stream; earlier chunks may leave
    // output pending inside zlib.
    int flush = done == size ? Z_FINISH : Z_NO_FLUSH;
    // Keeps draining while deflate fills the whole 1 MiB output buffer, because a full buffer may
    // mean more output is waiting.
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      std::size_t n = out.size() - z.avail_out;
      f.write(out.data(), static_cast<std::streamsize>(n));
      csize += n;
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  // The central directory starts right after the compressed data; its offset and size go into the
  // ZIP64 end record.
  std::uint64_t cd = static_cast<std::uint64_t>(f.tellp());
  put(f, 0x02014b50, 4);
  put(f, 45, 2);
  put(f, 45, 2);
  put(f, 0, 2);
  put(f, 8, 2);
  put(f, 0, 4);
  put(f, crc, 4);
  put(f, 0xFFFFFFFF, 4);
  put(f, 0xFFFFFFFF, 4);
  put(f, name.size(), 2);
  put(f, 20, 2);
  put(f, 0, 6);  // comment length, disk, internal attributes
  put(f, 0, 4);  // external attributes
  put(f, 0, 4);  // local header offset
  f << name;
  put(f, 1, 2);
  put(f, 16, 2);
  put(f, size, 8);
  put(f, csize, 8);
  std::uint64_t cd_size = static_cast<std::uint64_t>(f.tellp()) - cd;
  std::uint64_t rec = static_cast<std::uint64_t>(f.tellp());
  // ZIP64 end of central directory record: 44 is its length after the signature and this size
  // field, and the two counts of 1 give one entry on this disk and one in total.
  put(f, 0x06064b50, 4);
  put(f, 44, 8);
  put(f, 45, 2);
  put(f, 45, 2);
  // Disk number and disk of the central directory, two 4-byte zeros written as one 8-byte value.
  put(f, 0, 8);
  put(f, 1, 8);
  put(f, 1, 8);
  put(f, cd_size, 8);
  put(f, cd, 8);
  // The ZIP64 locator points at the record's offset rec. The classic end record after it has
  // all-ones counts and offsets, which send readers to the ZIP64 record.
  put(f, 0x07064b50, 4);
  put(f, 0, 4);
  put(f, rec, 8);
  put(f, 1, 4);
  put(f, 0x06054b50, 4);
  put(f, 0, 4);
  put(f, 0xFFFF, 2);
  put(f, 0xFFFF, 2);
  put(f, 0xFFFFFFFF, 4);
  put(f, 0xFFFFFFFF, 4);
  put(f, 0, 2);
  // Now that the CRC and compressed size are known, the local header is rewritten in place.
  f.seekp(0);
  local_header(crc, csize);
}

void BM_ExtractLargeZipEntry(benchmark::State& state) {
  const char* env = std::getenv("QV_BENCH_ZIP_MIB");
  // MiB shifted to bytes: the default 256 gives 268,435,456 bytes.
  const std::uint64_t size = (env ? std::strtoull(env, nullptr, 10) : 256) << 20;
  fixture::TempDir tmp;
  const fs::path zip = tmp / "big.zip";
  write_big_zip(zip, size);
  // Peak RSS is read after the archive was written and before extraction, so comparing it with the
  // figure after the run shows whether extraction raised it. On Linux ru_maxrss is in KiB, hence
  // the division by 1024.
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  for (auto _ : state) {
    auto dir = qv::extract_zip_to_temp(zip.string());
    if (!dir) {
      state.SkipWithError(dir.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(dir->path());
  }
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["entry_MiB"] = static_cast<double>(size >> 20);
  state.counters["peak_rss_MiB_before"] = static_cast<double>(before.ru_maxrss) / 1024.0;
  state.counters["peak_rss_MiB_after"] = static_cast<double>(after.ru_maxrss) / 1024.0;
}
// A single iteration, since each one unpacks the whole entry.
BENCHMARK(BM_ExtractLargeZipEntry)->Unit(benchmark::kMillisecond)->Iterations(1);

// Our own Deflate64 decoder on 64 MiB that 7-Zip compressed.
void BM_ExtractDeflate64(benchmark::State& state) {
  fixture::TempDir tmp;
  fs::create_directories(tmp / "src");
  {
    std::ofstream f(tmp / "src" / "big.pdf", std::ios::binary);
    // Stops at the first line that reaches 64 MiB (67,108,864 bytes), so the file may be a little
    // larger.
    for (std::uint64_t line = 0, done = 0; done < (64u << 20); ++line) {
      std::string s = "发票号码 " + std::to_string(line * 7919 % 100003) + " 金额 " + std::to_string(line % 977) + ".00\n";
      f << s;
      done += s.size();
    }
  }
  const fs::path zip = tmp / "d64.zip";
  // Needs the 7z tool on PATH; archiving from inside src stores the entry under its bare name.
  std::string cmd = "cd '" + (tmp / "src").string() + "' && 7z a -tzip -mm=Deflate64 -bso0 -bsp0 '" + zip.string() + "' . >/dev/null";
  if (std::system(cmd.c_str()) != 0) {
    state.SkipWithError("7z failed");
    return;
  }
  for (auto _ : state) {
    auto dir = qv::extract_zip_to_temp(zip.string());
    if (!dir) {
      state.SkipWithError(dir.error.c_str());
      break;
    }
  }
  // Throughput counts uncompressed bytes, using the file's real size rather than the 64 MiB
  // target.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(tmp / "src" / "big.pdf")));
}
BENCHMARK(BM_ExtractDeflate64)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
