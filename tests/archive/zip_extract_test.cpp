/*
 * Tests for the ZIP extractor. Each test builds an archive, either with the fixture writer or with
 * 7-Zip, then calls `qv::extract_zip_to_temp` and checks the result. On success the unpacked tree
 * is compared as a name-to-content map, in which directories read as "<dir>". On failure the test
 * checks the error's leading step text and that no extraction folder is left behind. The returned
 * handle owns its folder, so every tree is read while that handle is still alive. Damage,
 * path-escape, name-decoding and memory-limit cases feed crafted bytes straight to the same single
 * entry point.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>

#include "archive_extract.h"
#include "archive_test_support.h"
#include "pdf_fixture.h"
#include "zip_fixture.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using fixture::ZipItem;

namespace {

class ZipExtract : public ArchiveTest {
 protected:
  // A fresh temporary directory for each test; the archive and any source trees are written inside
  // it.
  fixture::TempDir tmp;
  // The archive's own file name is non-ASCII, so every test opens an archive whose path is not
  // plain ASCII.
  fs::path zip = tmp / "发票.zip";
};

// Extracts and returns the unpacked tree; fails the test on an error.
std::map<std::string, std::string> unpack(const fs::path& zip) {
  // The handle returned here owns the extracted folder, and the folder is removed when the handle
  // goes away. That is why the tree is read before this function returns.
  auto dir = qv::extract_zip_to_temp(zip.string());
  // EXPECT rather than ASSERT, because this helper returns a value. On failure it returns an empty
  // map, so the caller's comparison fails as well.
  EXPECT_TRUE(dir.has_value()) << dir.error;
  if (!dir) return {};
  return tree(dir->path());
}

TEST_F(ZipExtract, EveryMethodWeWriteUnpacksWithItsData) {
  // One large payload shared by every method, so each codec has to handle more than a trivial
  // buffer.
  const std::string big = fixture::sample_data(300000, 3);
  // Six methods, each written plain and as ZIP64, give twelve archives. Each one overwrites the
  // same path and is unpacked on its own.
  for (auto method : {fixture::kStored, fixture::kDeflate, fixture::kBzip2, fixture::kLzma, fixture::kZstd,
                      fixture::kXz}) {
    for (bool zip64 : {false, true}) {
      SCOPED_TRACE("method " + std::to_string(method) + (zip64 ? " zip64" : ""));
      // The last entry is empty, so each codec must also produce zero bytes correctly. "一月" has no
      // entry of its own, yet the expected map lists it as a directory, because extraction creates
      // missing parents.
      fixture::write_zip(zip, {{"a.pdf", big, method}, {"一月/b.pdf", "%PDF-1.4 b", method}, {"empty.txt", "", method}},
                         zip64);
      std::map<std::string, std::string> want{
          {"a.pdf", big}, {"一月", "<dir>"}, {"一月/b.pdf", "%PDF-1.4 b"}, {"empty.txt", ""}};
      EXPECT_EQ(unpack(zip), want);
    }
  }
}

// Archives made by 7-Zip, the tool that writes Deflate64 (and LZMA without the
// end-marker flag), so our reader meets another implementation's output.
TEST_F(ZipExtract, ArchivesWrittenBySevenZip) {
  fs::path src = tmp / "src";
  const std::string block = fixture::sample_data(45000, 11);
  std::string big;  // repeats at distances past 32 KiB, and long runs
  // Each round appends 45000 + 70000 = 115000 bytes, and twenty rounds give 2,300,000 bytes. A
  // block therefore recurs 115000 bytes after its previous copy, which is beyond the 32 KiB window
  // of plain Deflate.
  for (int i = 0; i < 20; ++i) big += block + std::string(70000, static_cast<char>('a' + i % 3));
  fixture::write_file(src / "big.bin", big);
  fs::create_directories(src / "一月");
  fixture::write_pdf(src / "一月" / "invoice.pdf", {fixture::electronic_invoice_page()});
  fixture::write_file(src / "notes.txt", "备注\n");
  const std::string pdf = fixture::read_file(src / "一月" / "invoice.pdf");
  for (std::string method : {"Deflate64", "Deflate", "BZip2", "LZMA", "Copy"}) {
    SCOPED_TRACE(method);
    fs::path out = tmp / (method + ".zip");
    fixture::write_zip_with_7z(out, src, method);
    auto got = unpack(out);
    // The size is compared first and the contents only through EXPECT_TRUE. A mismatch then
    // reports two lengths instead of printing two strings of 2.3 MB.
    EXPECT_EQ(got["big.bin"].size(), big.size());
    EXPECT_TRUE(got["big.bin"] == big);
    EXPECT_EQ(got["一月/invoice.pdf"], pdf);
    EXPECT_EQ(got["notes.txt"], "备注\n");
  }
}

TEST_F(ZipExtract, HiddenAndMacOsEntriesAreSkipped) {
  // Each entry here is dropped silently rather than failing the run, including "../a.pdf".
  // "__MACOSXnotes.pdf" is absent from the expected result too, so a name that merely begins with
  // that prefix is also skipped.
  fixture::write_zip(zip, {{"__MACOSX/", ""},
                           {"__MACOSX/._a.pdf", "resource fork"},
                           {".DS_Store", "x"},
                           {".hidden/a.pdf", "x"},
                           {"../a.pdf", "x"},
                           {"docs/__MACOSX/._b.pdf", "x"},
                           {"__MACOSXnotes.pdf", "x"},
                           {"docs/b.pdf", "B"},
                           {"a.pdf", "A"}});
  std::map<std::string, std::string> want{{"a.pdf", "A"}, {"docs", "<dir>"}, {"docs/b.pdf", "B"}};
  EXPECT_EQ(unpack(zip), want);
}

TEST_F(ZipExtract, EntriesThatWouldLeaveTheFolderAreNotWritten) {
  // Each name marked "escape" is refused without stopping the run: "after.pdf", listed last, is
  // still written. Both names with an embedded NUL are dropped entirely rather than cut at the
  // NUL.
  fixture::write_zip(zip, {{"a/../../b.pdf", "escape"},
                           {"/b.pdf", "escape"},
                           {"C:\\b.pdf", "escape"},
                           {"c:b.pdf", "escape"},
                           {"\\\\server\\share\\b.pdf", "escape"},
                           {"\\b.pdf", "escape"},
                           {"x/y/../../../b.pdf", "escape"},
                           {std::string("..\0x.pdf", 8), "nul"},
                           {std::string("n.pdf\0.txt", 10), "nul"},
                           {"ok/../c.pdf", "inside"},
                           {"d\\e.pdf", "backslash"},
                           {"after.pdf", "after"}});
  // "ok/../c.pdf" is kept because it resolves to a path inside the folder. A backslash is taken as
  // a separator, which is why "d\e.pdf" becomes the file e.pdf inside the directory d.
  std::map<std::string, std::string> want{
      {"c.pdf", "inside"}, {"d", "<dir>"}, {"d/e.pdf", "backslash"}, {"after.pdf", "after"}};
  EXPECT_EQ(unpack(zip), want);
  // A second check, beyond the tree comparison, that no escaping entry reached the system
  // temporary directory.
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "b.pdf"));
}

TEST_F(ZipExtract, NamesAreDecodedFromTheirStoredBytes) {
  // Only the last entry sets ZIP general-purpose bit 11, which declares its name to be UTF-8.
  // Every other name must be recognised from its bytes alone.
  fixture::write_zip(zip, {{"\xB7\xA2\xC6\xB1.pdf", "gbk"},                        // 发票.pdf in GBK
                           {"\xFF\xFE\x00\x4E\x08\x67/\x00\x62\x00"s, "utf16"},     // 一月/b, UTF-16LE
                           {"\xEF\xBB\xBF\xE4\xB8\x80\xFF.txt", "bom"},             // BOM, then bad UTF-8
                           {"\x81\x5C", "gbk trail 5c"},                           // 乗: its trail byte is "\"
                           {"\xE5\x8F\x91\xE7\xA5\xA8/", ""},                      // 发票/ in UTF-8
                           {"\xE5\x8F\x91\xE7\xA5\xA8/\xE4\xB8\x80.pdf", "utf8", fixture::kDeflate, 0x0800}});
  // The lone GBK name comes out as one file and not as a folder with a file inside. So the
  // backslash rule applies only after the bytes have been decoded, not to a raw trailing byte.
  std::map<std::string, std::string> want{{"发票.pdf", "gbk"},   {"一月", "<dir>"},      {"一月/b", "utf16"},
                                          {"一\uFFFD.txt", "bom"}, {"乗", "gbk trail 5c"}, {"发票", "<dir>"},
                                          {"发票/一.pdf", "utf8"}};
  EXPECT_EQ(unpack(zip), want);
}

TEST_F(ZipExtract, LaterDuplicatesReplaceEarlierOnesAndDirectoriesEndInASeparator) {
  // The first x.pdf is longer than the second. The expected "second" therefore shows that a later
  // duplicate truncates the earlier file rather than writing over its start.
  fixture::write_zip(zip, {{"x.pdf", "first, longer content"},
                           {"x.pdf", "second"},
                           {"empty/", ""},
                           {"win\\dir\\", ""},
                           {"deep/a/b/c.pdf", "c"}});
  // "deep/a/b/c.pdf" has no directory entries of its own, yet every level appears; parents are
  // created as needed. "win\dir\" ends in a backslash and still counts as a directory.
  std::map<std::string, std::string> want{{"x.pdf", "second"},      {"empty", "<dir>"},  {"win", "<dir>"},
                                          {"win/dir", "<dir>"},     {"deep", "<dir>"},   {"deep/a", "<dir>"},
                                          {"deep/a/b", "<dir>"},    {"deep/a/b/c.pdf", "c"}};
  EXPECT_EQ(unpack(zip), want);
}

TEST_F(ZipExtract, AnEmptyArchiveGivesAnEmptyFolderThatGoesWithItsOwner) {
  fixture::write_zip(zip, {});
  fs::path where;
  {
    auto dir = qv::extract_zip_to_temp(zip.string());
    // ASSERT, because `dir->path()` on a failed result would have nothing to give.
    ASSERT_TRUE(dir) << dir.error;
    where = dir->path();
    EXPECT_TRUE(fs::is_directory(where));
    EXPECT_TRUE(fs::is_empty(where));
  }
  // The inner block has ended and the handle has been destroyed, so its folder must be gone even
  // though the folder was valid and empty before.
  EXPECT_FALSE(fs::exists(where));
}

TEST_F(ZipExtract, FailuresNameTheirStepAndLeaveNoFolder) {
  struct Case {
    std::string label;
    std::string bytes;
    std::string prefix;
  };
  std::string good = fixture::zip_bytes({{"a.pdf", fixture::sample_data(5000), fixture::kDeflate}});
  std::string cut_data = good;
  // Removing 200 bytes from offset 60 leaves the end of the file intact, so the archive still
  // opens, but the entry's stored data is cut short.
  cut_data.erase(60, 200);  // the central directory survives, the data does not fit
  std::string broken_deflate = good;
  // Byte 45 lies past the 30-byte local header and the 5-byte name. The expected prefix shows this
  // damage only surfaces while the entry is being written.
  broken_deflate[45] ^= 0x55;
  // Each case pins the step that fails through the error's prefix. "cut data" checks only the
  // shared leading word, because it may fail at either the reading or the writing step.
  std::vector<Case> cases{
      {"not a zip", "PK but not really an archive", "无法读取 ZIP 文件: "},
      {"empty file", "", "无法读取 ZIP 文件: "},
      {"encrypted flag",
       fixture::zip_bytes({{"a.pdf", "x", fixture::kStored}, {"b.pdf", "y", fixture::kStored, 0x0001}}),
       "无法读取 ZIP 内文件: "},
      {"unknown method", fixture::zip_bytes({{"a.pdf", "x", 98}}), "无法读取 ZIP 内文件: "},
      {"bad crc", fixture::zip_bytes({{"a.pdf", "x", fixture::kDeflate, 0, true}}), "无法写入文件: "},
      {"broken data", broken_deflate, "无法写入文件: "},
      {"cut data", cut_data, "无法"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fixture::write_file(zip, c.bytes);
    auto dir = qv::extract_zip_to_temp(zip.string());
    ASSERT_FALSE(dir);
    // `rfind(prefix, 0) == 0` is a starts-with test: it matches only at offset 0.
    EXPECT_EQ(dir.error.rfind(c.prefix, 0), 0u) << dir.error;
    EXPECT_GT(dir.error.size(), c.prefix.size()) << "a cause follows";
    // Checked for every case, including those that fail after some entries were already written.
    EXPECT_TRUE(fixture::leftover_extraction_dirs().empty());
  }
}

TEST_F(ZipExtract, ARealPasswordProtectedArchiveFailsAtItsEncryptedEntry) {
  fs::path src = tmp / "src";
  fixture::write_file(src / "a.pdf", "%PDF-1.4 secret");
  // 7-Zip writes a real password-protected archive, so the encryption flag comes from another
  // implementation and not from the fixture writer.
  fixture::write_zip_with_7z(zip, src, "Deflate", "secret");
  auto dir = qv::extract_zip_to_temp(zip.string());
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error.rfind("无法读取 ZIP 内文件: ", 0), 0u) << dir.error;
}

TEST_F(ZipExtract, AnUnreadableArchiveFailsBeforeAnyFolderIsMade) {
  auto missing = qv::extract_zip_to_temp((tmp / "missing.zip").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error.rfind("无法打开 ZIP 文件: ", 0), 0u) << missing.error;

  // With no usable temporary directory a folder could not be made at all, so the
  // reading error shows that the archive was read first.
  fixture::write_file(zip, "not a zip at all, just text with a .zip name");
  // The original value is saved so it can be restored before any ASSERT can return early and leave
  // TMPDIR pointing nowhere for later tests.
  std::string saved = std::getenv("TMPDIR");
  ::setenv("TMPDIR", (tmp / "no-such-dir").c_str(), 1);
  // Extraction should fail here with the reading error and not with the temporary-directory error.
  // This shows the archive is parsed before any folder is made.
  auto not_zip = qv::extract_zip_to_temp(zip.string());
  fixture::write_zip(zip, {{"a.pdf", "x"}});
  // A valid archive under the same unusable TMPDIR reaches the folder step, so its error names
  // that step instead.
  auto good_zip = qv::extract_zip_to_temp(zip.string());
  ::setenv("TMPDIR", saved.c_str(), 1);
  ASSERT_FALSE(not_zip);
  EXPECT_EQ(not_zip.error.rfind("无法读取 ZIP 文件: ", 0), 0u) << not_zip.error;
  ASSERT_FALSE(good_zip);
  EXPECT_EQ(good_zip.error.rfind("无法创建临时目录: ", 0), 0u) << good_zip.error;
}

TEST_F(ZipExtract, AFailureMidwayRemovesWhatWasAlreadyWritten) {
  // The first two entries, one nested under dir/, are written before the third fails its CRC
  // check. Cleanup therefore has to remove both a file and a directory that were made during this
  // run.
  fixture::write_zip(zip, {{"first.pdf", fixture::sample_data(100000)},
                           {"dir/second.pdf", "y"},
                           {"third.pdf", "z", fixture::kDeflate, 0, true}});
  auto dir = qv::extract_zip_to_temp(zip.string());
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error.rfind("无法写入文件: ", 0), 0u) << dir.error;
  // TearDown checks that the folder with first.pdf and dir/ is gone.
}

TEST_F(ZipExtract, AnEntryBlockedByAFileFailsToCreateItsParent) {
  // A file a.pdf already exists where the second entry needs a parent directory.
  fixture::write_zip(zip, {{"a.pdf", "file"}, {"a.pdf/b.pdf", "under a file"}});
  auto dir = qv::extract_zip_to_temp(zip.string());
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error.rfind("无法创建父目录: ", 0), 0u) << dir.error;

  // The folder a/ comes first, then a file of the same name.
  fixture::write_zip(zip, {{"a/", ""}, {"a", "a file where a folder is"}});
  dir = qv::extract_zip_to_temp(zip.string());
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error.rfind("无法创建文件: ", 0), 0u) << dir.error;

  // The file a comes first, then a folder of the same name. The three orders map to three
  // different failing steps.
  fixture::write_zip(zip, {{"a", "file"}, {"a/", ""}});
  dir = qv::extract_zip_to_temp(zip.string());
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error.rfind("无法创建目录: ", 0), 0u) << dir.error;
}

}  // namespace

namespace {

// Damage anywhere in an archive, whatever its method, ends in an error or in data whose
// CRC-32 still holds; never in a crash or a folder left behind.
TEST_F(ZipExtract, DamagedArchivesOfEveryMethodFailCleanly) {
  fs::path src = tmp / "src";
  // The source holds varied data, a run of 3000 identical bytes, then more varied data. The same
  // file also serves as the reference that any successful output must match.
  fixture::write_file(src / "a.pdf", fixture::sample_data(3000, 21) + std::string(3000, 'x') + fixture::sample_data(300, 2));
  std::vector<std::string> archives;
  for (auto method : {fixture::kStored, fixture::kDeflate, fixture::kBzip2, fixture::kLzma, fixture::kZstd,
                      fixture::kXz}) {
    archives.push_back(fixture::zip_bytes({{"a.pdf", fixture::read_file(src / "a.pdf"), method}}));
  }
  // Deflate64 comes only from 7-Zip, so its archive is added to the six written by the fixture.
  fixture::write_zip_with_7z(tmp / "d64.zip", src, "Deflate64");
  archives.push_back(fixture::read_file(tmp / "d64.zip"));
  for (const std::string& whole : archives) {
    // Every third byte of each archive is tried, starting at offset 0. Each position is tested
    // twice: once with that byte flipped, and once with the archive cut to end just before it.
    for (std::size_t at = 0; at < whole.size(); at += 3) {
      std::string damaged = whole;
      // XOR with 0x41 always changes the byte, whatever its original value.
      damaged[at] ^= 0x41;
      fixture::write_file(zip, damaged);
      auto dir = qv::extract_zip_to_temp(zip.string());
      if (dir) {
        // Only bytes outside the checked data may change without an error.
        auto got = tree(dir->path());
        // Empty output is allowed, as is an exact copy of the source. Any other content would mean
        // damaged data got past the CRC-32 check.
        for (const auto& [name, data] : got) EXPECT_TRUE(data.empty() || data == fixture::read_file(src / "a.pdf")) << name;
      }
      // A cut at offset 0 writes an empty file. Every shorter prefix, including that one, must be
      // rejected.
      fixture::write_file(zip, whole.substr(0, at));
      EXPECT_FALSE(qv::extract_zip_to_temp(zip.string())) << "cut to " << at;
    }
  }
}

// Header fields of the LZMA and XZ streams name the decoder's dictionary, and liblzma
// reserves all of it up front. A small entry must not reserve gigabytes because its
// header says so.
#if defined(__SANITIZE_ADDRESS__)
#define QV_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_UNDER_ASAN 1
#endif
#endif

// Reads the process's current virtual size from Linux /proc. The VmSize line is given in kB, so it
// is multiplied by 1024. If the line is missing the result is 0, and the caller's limit becomes 1
// GiB in total.
std::uint64_t address_space_in_use() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    // Position 7 is just past "VmSize:". `stoull` skips the spaces that follow and stops at the "
    // kB" unit.
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

// Unpacks in this process with 1 GiB of address space to spare and exits 0 when the
// entry came out whole.
[[noreturn]] void unpack_with_little_address_space(const fs::path& zip, const std::string& want) {
  // The limit is set from the current size so that memory already mapped by the test process does
  // not count against the 1 GiB margin.
  std::uint64_t limit = address_space_in_use() + (1ull << 30);
  rlimit rl{limit, limit};
  ::setrlimit(RLIMIT_AS, &rl);
  bool ok = false;
  {
    auto dir = qv::extract_zip_to_temp(zip.string());
    if (!dir) std::fprintf(stderr, "%s\n", dir.error.c_str());
    // The folder is read while `dir` is still alive, because leaving this block removes it.
    ok = dir && fixture::read_file(dir->path() / "a.pdf") == want;
  }
  // Not exit(): the parent's exit handlers (the private temporary directory) are not ours.
  ::_exit(ok ? 0 : 1);
}

// ZIP's LZMA header is two bytes of version and then two bytes of properties size. So `at - 2` is
// the low byte of that size field, `at` is the properties byte, and `at + 1` to `at + 4` hold the
// dictionary size.
TEST_F(ZipExtract, AHugeLzmaDictionaryInTheHeaderReservesNoMoreThanTheEntryNeeds) {
  const std::string data = fixture::sample_data(20000, 5);
  std::string bytes = fixture::zip_bytes({{"a.pdf", data, fixture::kLzma}});
  std::size_t at = 30 + 5 + 4;  // local header, "a.pdf", the ZIP LZMA header
  ASSERT_EQ(static_cast<unsigned char>(bytes[at - 2]), 5u) << "properties size";
  for (int i = 1; i <= 4; ++i) bytes[at + i] = '\xFF';  // dictionary: 4 GiB - 1
  fixture::write_file(zip, bytes);
#ifdef QV_UNDER_ASAN
  // The skip comes after the archive is written, so the setup still runs under the sanitizer.
  GTEST_SKIP() << "an address-space limit cannot be combined with the address sanitizer";
#else
  // In a child whose address space has 1 GiB to spare, the unpacking must still work.
  EXPECT_EXIT(unpack_with_little_address_space(zip, data),
      ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(ZipExtract, AnXzStreamClaimingAHugeDictionaryIsRefusedNotReserved) {
  std::string bytes = fixture::zip_bytes({{"a.pdf", fixture::sample_data(20000, 5), fixture::kXz}});
  // The XZ stream begins with its magic bytes. The block header starts right after the 12-byte
  // stream header.
  std::size_t stream = bytes.find("\xFD" "7zXZ"s);
  ASSERT_NE(stream, std::string::npos);
  std::size_t block = stream + 12;
  // The first byte of an XZ block header encodes its size in units of four bytes. A value of 2,
  // for example, gives (2 + 1) * 4 = 12 bytes.
  std::size_t header_size = (static_cast<unsigned char>(bytes[block]) + 1) * 4;
  // Searches for the LZMA2 filter ID and its one-byte properties size; the byte after them is the
  // dictionary-size code.
  std::size_t filter = bytes.find("\x21\x01"s, block + 2);
  ASSERT_LT(filter + 2, block + header_size - 4) << "the LZMA2 filter flags";
  bytes[filter + 2] = 40;  // LZMA2 dictionary: 4 GiB - 1
  // The block header ends in a CRC-32 of everything before it. It is recomputed so that the
  // decoder accepts the header and the refusal can only come from the dictionary size.
  std::uint32_t crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + block), static_cast<uInt>(header_size - 4)));
  // The CRC is stored little-endian: byte i takes bits 8*i to 8*i+7.
  for (int i = 0; i < 4; ++i) bytes[block + header_size - 4 + i] = static_cast<char>(crc >> (8 * i));
  fixture::write_file(zip, bytes);
  auto dir = qv::extract_zip_to_temp(zip.string());
  ASSERT_FALSE(dir);
  // The exact text shows the decoder's memory limit stopped this stream before any space was
  // reserved.
  EXPECT_EQ(dir.error, "无法写入文件: memory usage limit reached");
}

}  // namespace
