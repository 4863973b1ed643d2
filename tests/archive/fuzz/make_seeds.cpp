// Writes the seed corpora of the fuzz targets: archives from the test fixture
// writers (every ZIP method, ZIP64, odd names, 7-Zip's Deflate64), raw Deflate64 and
// Deflate streams, RAR 5 fixtures, and copies of the real RAR files of the shared test
// data when that folder exists. Usage: fuzz_make_seeds <corpus-root> [<rar-test-data>]
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf_fixture.h"
#include "rar5_writer.h"
#include "zip_fixture.h"

namespace fs = std::filesystem;
using namespace fixture;

namespace {

// Numbers the seed files seed0, seed1, ... across every corpus folder, so names never clash; the
// final count is printed at the end.
int counter = 0;

void seed(const fs::path& dir, const std::string& bytes) {
  fs::create_directories(dir);
  write_file(dir / ("seed" + std::to_string(counter++)), bytes);
}

// Reads four bytes little-endian: the bytes 50 4B 03 04 give 0x04034b50, the ZIP local header
// signature tested below.
std::uint32_t le32(const std::string& s, std::size_t at) {
  auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])); };
  return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

// The compressed data of each entry of a ZIP whose local headers carry the sizes.
std::vector<std::string> raw_entry_data(const std::string& zip) {
  std::vector<std::string> out;
  std::size_t at = 0;
  // The walk stops at the first record that is not a local header, normally the central directory.
  while (at + 30 <= zip.size() && le32(zip, at) == 0x04034b50) {
    // In the fixed 30-byte local header, offset 18 holds the compressed size, 26 the name length
    // and 28 the extra-field length. A name "a.pdf" with no extra field puts the data at at + 35.
    std::uint32_t csize = le32(zip, at + 18);
    std::size_t n = static_cast<unsigned char>(zip[at + 26]) | (static_cast<unsigned char>(zip[at + 27]) << 8);
    std::size_t m = static_cast<unsigned char>(zip[at + 28]) | (static_cast<unsigned char>(zip[at + 29]) << 8);
    std::size_t data = at + 30 + n + m;
    // A size running past the end of the archive stops the walk instead of taking a cut-short
    // piece.
    if (data + csize > zip.size()) break;
    out.push_back(zip.substr(data, csize));
    at = data + csize;
  }
  return out;
}

std::string raw_deflate(const std::string& in, int level) {
  z_stream z{};
  // Negative window bits make zlib write a raw Deflate stream with no zlib header or trailer, the
  // form stored inside ZIP entries.
  deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives an upper bound on the output, so one Z_FINISH call has room for the whole
  // stream.
  std::string out(deflateBound(&z, in.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // Shrinks the buffer from the bound down to the bytes actually written.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // With no corpus root given, prints usage and exits with status 2.
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <corpus-root> [<rar-test-data>]\n", argv[0]);
    return 2;
  }
  fs::path root = argv[1];
  const std::string small = sample_data(300, 7), big = sample_data(70000, 3);
  const std::vector<std::uint16_t> methods = {kStored, kDeflate, kBzip2, kLzma, kZstd, kXz};

  // ZIP archives and their entry names.
  const std::vector<std::string> names = {
      "a.pdf", "dir/", "dir/b.pdf", "\xB7\xA2\xC6\xB1.pdf", "\xFF\xFE" "a\0.\0p\0", "\xEF\xBB\xBFx.pdf",
      "__MACOSX/._a.pdf", ".hidden", "a/../../b.pdf", "/b.pdf", "C:\\b.pdf", "x\\y\\z.pdf"};
  // Each name goes in as raw bytes for the entry-name target.
  for (const auto& n : names) seed(root / "entry_name", n);
  for (auto m : methods) {
    // Per compression method: a file, an explicit folder entry and a file inside that folder.
    seed(root / "zip", zip_bytes({{"a.pdf", small, m}, {"dir/", "", kStored}, {"dir/b.pdf", big, m}}));
    seed(root / "zip", zip_bytes({{"a.pdf", small, m}}, true));
  }
  std::vector<ZipItem> named;
  // Every listed name becomes a Deflate entry of one archive, so odd names also reach the ZIP
  // target.
  for (const auto& n : names) named.push_back({n, small, kDeflate});
  seed(root / "zip", zip_bytes(named));
  seed(root / "zip", zip_bytes({{"bad.pdf", small, kDeflate, 0, true}, {"enc.pdf", small, kStored, 1}}));
  // An archive with no entries.
  seed(root / "zip", zip_bytes({}));

  // 7-Zip's Deflate64 (also the only source of real Deflate64 streams).
  TempDir tmp;
  // A nested folder makes 7-Zip write a path with a separator.
  fs::create_directories(tmp / "in" / "sub");
  write_file(tmp / "in" / "a.pdf", small);
  // A larger file, assembled from three pieces, gives the compressors more than one block's worth
  // of input.
  write_file(tmp / "in" / "sub" / "big.pdf", big + big + sample_data(200000, 9));
  for (std::string method : {"Deflate64", "Deflate", "BZip2", "LZMA"}) {
    fs::path z = tmp / (method + ".zip");
    // When 7-Zip is missing or fails for a method, the method is reported and skipped, and the
    // remaining seeds are still written.
    try {
      write_zip_with_7z(z, tmp / "in", method);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "7z %s: %s\n", method.c_str(), e.what());
      continue;
    }
    std::string bytes = read_file(z);
    seed(root / "zip", bytes);
    // Only Deflate64 and Deflate entries feed the inflater's corpus; Deflate64 extends Deflate, so
    // both are streams it reads.
    if (method == "Deflate64" || method == "Deflate") {
      for (const auto& raw : raw_entry_data(bytes)) seed(root / "deflate64", raw);
    }
  }
  // Level 0 writes stored blocks and levels 1 and 9 write compressed ones, so several block kinds
  // appear.
  for (int level : {0, 1, 9}) seed(root / "deflate64", raw_deflate(big, level));
  // A long run of one byte produces long back-references.
  seed(root / "deflate64", raw_deflate(std::string(100000, 'a'), 9));

  // RAR.
  std::vector<RarItem> rar = {{"a.pdf", small},         {"sub", "", true},         {"sub/b.pdf", big},
                              {".hidden.pdf", small},   {"__MACOSX/._a", small},   {"../out.pdf", small},
                              {"enc.pdf", small, false, true}};
  // Covers a folder entry, hidden and __MACOSX names, an escaping path and an encrypted entry in
  // one RAR 5 archive.
  seed(root / "rar", rar5_bytes(rar));
  seed(root / "rar", rar5_bytes({{"a.pdf", small}}));
  {
    auto vols = rar5_two_volumes({{"a.pdf", small}, {"b.pdf", big}, {"c.pdf", small}}, 1);
    // Each volume is a separate seed; the RAR target reads one file per input.
    for (const auto& v : vols) seed(root / "rar", v);
  }
  // The shared real archives are optional; only files ending in .rar are copied.
  if (argc > 2 && fs::is_directory(argv[2])) {
    for (const auto& e : fs::directory_iterator(argv[2])) {
      if (e.path().extension() == ".rar") seed(root / "rar", read_file(e.path()));
    }
  }
  std::printf("%d seeds in %s\n", counter, root.c_str());
  return 0;
}
