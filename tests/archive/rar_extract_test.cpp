/*
 * Tests extract_rar_to_temp, which returns either an owner of a filled unpacking folder or an
 * error text. That text is a prefix naming the failed step followed by libarchive's message.
 * Archives are built by the RAR 4 and RAR 5 fixture writers, or come from the shared real test
 * data when that folder exists. Unpacked trees are compared as maps from relative path to content,
 * with "<dir>" for folders. The cases cover hidden and escaping names, encryption, damage at each
 * step, cut-short archives, a per-thread locale and multi-volume sets.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "archive_extract.h"
#include "archive_test_support.h"
#include "pdf_fixture.h"
#include "rar4_writer.h"
#include "rar5_writer.h"
#include "zip_fixture.h"

namespace fs = std::filesystem;
using fixture::RarItem;

namespace {

// Real archives written by the RAR archiver; a fresh clone has no shared folder.
const fs::path kRealArchives = "../shared/testdata/rar";

class RarExtract : public ArchiveTest {
 protected:
  fixture::TempDir tmp;
  // The archive's own file name is not ASCII, so opening it exercises non-ASCII paths.
  fs::path rar = tmp / "发票.rar";

  // Writes the bytes as the archive and expects extraction to fail. An unexpected success is
  // reported and yields an empty string, which no expected message matches.
  std::string fail_text(const std::string& bytes) {
    fixture::write_file(rar, bytes);
    auto dir = qv::extract_rar_to_temp(rar.string());
    EXPECT_FALSE(dir) << "unpacked a broken archive";
    return dir ? std::string() : dir.error;
  }
};

// Reads the tree while the owner is alive; the folder is removed when dir goes out of scope at
// return. A failure gives an empty map, so the comparison still fails visibly.
std::map<std::string, std::string> unpack(const fs::path& rar) {
  auto dir = qv::extract_rar_to_temp(rar.string());
  EXPECT_TRUE(dir.has_value()) << dir.error;
  if (!dir) return {};
  return tree(dir->path());
}

std::vector<RarItem> sample_items() {
  return {{"a.pdf", "%PDF-1.4 a"},
          {"一月", "", true},
          {"一月/发票.pdf", fixture::sample_data(70000)},
          {"二月/深/b.pdf", "b"},
          {"empty.txt", ""}};
}

TEST_F(RarExtract, UnpacksFilesAndFoldersOfAStoredArchive) {
  fixture::write_rar5(rar, sample_items());
  // "二月" and "二月/深" have no entries of their own; they appear because files inside them needed
  // them.
  std::map<std::string, std::string> want{{"a.pdf", "%PDF-1.4 a"},
                                          {"一月", "<dir>"},
                                          {"一月/发票.pdf", fixture::sample_data(70000)},
                                          {"二月", "<dir>"},
                                          {"二月/深", "<dir>"},
                                          {"二月/深/b.pdf", "b"},
                                          {"empty.txt", ""}};
  EXPECT_EQ(unpack(rar), want);
}

TEST_F(RarExtract, SkipsHiddenAndEscapingEntries) {
  fixture::write_rar5(rar, {{"__MACOSX/._a.pdf", "x"},
                            {".DS_Store", "x"},
                            {"docs/__MACOSX/x.pdf", "x"},
                            {"../a.pdf", "x"},
                            {"a/../../b.pdf", "x"},
                            {"/b.pdf", "x"},
                            {"C:\\b.pdf", "x"},
                            {"docs/a.pdf", "A"},
                            {"later.pdf", "L"},
                            {"later.pdf", "replaced"}});
  // Only docs/a.pdf and the later of the two later.pdf entries remain: the second copy overwrites
  // the first.
  std::map<std::string, std::string> want{{"docs", "<dir>"}, {"docs/a.pdf", "A"}, {"later.pdf", "replaced"}};
  EXPECT_EQ(unpack(rar), want);
  // "a/../../b.pdf" would land here, one level above the unpacking folder, had it not been
  // skipped.
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "b.pdf"));
}

TEST_F(RarExtract, EncryptedEntriesFailUnlessTheyAreSkipped) {
  fixture::write_rar5(rar, {{"a.pdf", "x"}, {"secret.pdf", "y", false, true}});
  auto dir = qv::extract_rar_to_temp(rar.string());
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error, "解压文件失败: Password for encrypted archive not specified");

  // The encrypted entry sits under __MACOSX and is skipped before any decryption, so only a.pdf is
  // unpacked.
  fixture::write_rar5(rar, {{"a.pdf", "x"}, {"__MACOSX/secret.pdf", "y", false, true}});
  EXPECT_EQ(unpack(rar).size(), 1u);
}

TEST_F(RarExtract, BrokenArchivesFailWithTheCauseOfTheirStep) {
  const std::string good = fixture::rar5_bytes(sample_items());
  const std::size_t data_at = good.find("%PDF-1.4 a");
  // a.pdf's content "%PDF-1.4 a" is 10 bytes, so the next header starts right after it.
  const std::size_t second_header = data_at + 10;  // the header after a.pdf's data
  struct Case {
    std::string label;
    std::string bytes;
    std::string want;
  };
  auto flip = [&](std::size_t at) {
    std::string b = good;
    // XOR with 0x20 changes a single bit at the chosen offset.
    b[at] ^= 0x20;
    return b;
  };
  std::vector<Case> cases{
      {"not a RAR archive", "%PDF-1.4 this is no archive", "无法打开 RAR 文件: Not a RAR archive"},
      {"empty file", "", "无法打开 RAR 文件: Not a RAR archive"},
      {"main header damaged", flip(13), "无法打开 RAR 文件: Archive header damaged"},
      {"file data damaged", flip(data_at + 3), "解压文件失败: File CRC error"},
      {"later file header damaged", flip(second_header + 12), "读取 RAR 文件头失败: File header damaged"},
      {"cut inside file data", good.substr(0, data_at + 5), "解压文件失败: File CRC error"},
      {"cut inside a header", good.substr(0, second_header + 6), "读取 RAR 文件头失败: File header damaged"},
      {"end block missing", good.substr(0, good.size() - 7), "读取 RAR 文件头失败: File header damaged"},
      {"cut after the signature", good.substr(0, 8), "无法打开 RAR 文件: Archive header damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(fail_text(c.bytes), c.want);
    // A failed extraction must not leave its unpacking folder behind.
    EXPECT_TRUE(fixture::leftover_extraction_dirs().empty());
  }
}

TEST_F(RarExtract, AMissingArchiveCannotBeOpened) {
  auto dir = qv::extract_rar_to_temp((tmp / "missing.rar").string());
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error, "无法打开 RAR 文件: Could not open archive");
}

TEST_F(RarExtract, ATemporaryDirectoryFailureComesFirst) {
  std::string saved = std::getenv("TMPDIR");
  ::setenv("TMPDIR", (tmp / "no-such-dir").c_str(), 1);
  // The archive is also missing, yet the error must be the temporary-directory one, because the
  // folder is made before the archive is opened.
  auto dir = qv::extract_rar_to_temp((tmp / "missing.rar").string());
  ::setenv("TMPDIR", saved.c_str(), 1);
  ASSERT_FALSE(dir);
  // rfind at position 0 only tests whether the error starts with the prefix.
  EXPECT_EQ(dir.error.rfind("无法创建临时目录: ", 0), 0u) << dir.error;
}

// RAR 4 stores a name outside ASCII as Unicode, which libarchive turns into text
// through the character set of the locale. The unpacking gets a UTF-8 one on its own
// thread: the process's locale, which the window's thread uses meanwhile, stays as it
// is, and the thread's own locale is back afterwards, whether the unpacking succeeded
// or failed.
TEST_F(RarExtract, Rar4UnicodeNamesDecodeUnderALocaleOfTheThreadAlone) {
  fixture::write_rar4(rar, {{"一月", "", true}, {"一月/发票 1.pdf", "%PDF-1.4 a"}, {"plain.pdf", "p"}});
  const std::map<std::string, std::string> want{
      {"一月", "<dir>"}, {"一月/发票 1.pdf", "%PDF-1.4 a"}, {"plain.pdf", "p"}};
  const fs::path broken = tmp / "broken.rar";
  // The first 40 bytes of a RAR 4 archive whose only name is non-ASCII.
  fixture::write_file(broken, fixture::rar4_bytes({{"一月.pdf", "x"}}).substr(0, 40));
  // The process starts in the "C" locale, whose character set cannot represent the Unicode names.
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);  // as a program starts

  struct Seen {
    std::map<std::string, std::string> names;
    std::string error;
    bool locale_kept = false;
  };
  Seen on_global, on_own, failed_on_own;
  std::thread worker([&] {
    on_global.names = unpack(rar);
    // uselocale with a null argument only queries the thread's locale; LC_GLOBAL_LOCALE means the
    // thread still follows the process's locale.
    on_global.locale_kept = ::uselocale(static_cast<locale_t>(0)) == LC_GLOBAL_LOCALE;

    // A private locale on the thread shows whether extraction puts back the thread's own setting
    // rather than the global one.
    locale_t own = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    ::uselocale(own);
    on_own.names = unpack(rar);
    on_own.locale_kept = ::uselocale(static_cast<locale_t>(0)) == own;
    // The cut-short archive checks that the locale is restored on the failure path too.
    auto dir = qv::extract_rar_to_temp(broken.string());
    failed_on_own.error = dir ? "unpacked" : dir.error;
    failed_on_own.locale_kept = ::uselocale(static_cast<locale_t>(0)) == own;
    ::uselocale(LC_GLOBAL_LOCALE);
    ::freelocale(own);
  });
  worker.join();

  EXPECT_EQ(on_global.names, want);
  EXPECT_TRUE(on_global.locale_kept);
  EXPECT_EQ(on_own.names, want);
  EXPECT_TRUE(on_own.locale_kept);
  EXPECT_EQ(failed_on_own.error.rfind("读取 RAR 文件头失败: ", 0), 0u) << failed_on_own.error;
  EXPECT_TRUE(failed_on_own.locale_kept);
  // The unpacking must not have touched the process-wide locale.
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C") << "the process's locale changed";
}

class RealRarArchives : public RarExtract {
 protected:
  void SetUp() override {
    RarExtract::SetUp();
    // The path is relative, so the shared folder is looked up from the current folder.
    if (!fs::is_directory(kRealArchives)) GTEST_SKIP() << "no shared RAR test data beside the repository";
  }
};

TEST_F(RealRarArchives, PlainSolidAndUnicodeArchivesUnpack) {
  auto rar4 = unpack(kRealArchives / "test_read_format_rar.rar");
  // The two copies of test.txt in the real archive hold the same 20 bytes.
  EXPECT_EQ(rar4["test.txt"], rar4["testdir/test.txt"]);
  EXPECT_EQ(rar4["test.txt"].size(), 20u);
  EXPECT_EQ(rar4["testemptydir"], "<dir>");
  // The archive holds a link entry; no entry of that name appears in the unpacked tree.
  EXPECT_EQ(rar4.count("testlink"), 0u) << "links are not created";

  auto rar4_unicode = unpack(kRealArchives / "test_read_format_rar_unicode.rar");
  EXPECT_EQ(rar4_unicode["表だよ/漢字長いファイル名long-filename-in-漢字.txt"].size(), 5u);
  EXPECT_EQ(rar4_unicode["表だよ/新しいフォルダ"], "<dir>");

  auto stored = unpack(kRealArchives / "test_read_format_rar5_stored.rar");
  EXPECT_EQ(stored["helloworld.txt"].size(), 29u);
  EXPECT_EQ(unpack(kRealArchives / "test_read_format_rar5_compressed.rar")["test.bin"].size(), 1200u);

  auto solid = unpack(kRealArchives / "test_read_format_rar5_solid.rar");
  EXPECT_EQ(solid.size(), 7u);
  EXPECT_EQ(solid["test6.bin"].size(), 4096u);

  auto unicode = unpack(kRealArchives / "test_read_format_rar5_unicode.rar");
  EXPECT_EQ(unicode["👋🌎.txt"].size(), 13u);
}

TEST_F(RealRarArchives, EncryptedArchivesFailWithoutAPassword) {
  struct Case {
    const char* file;
    const char* want;
  };
  const Case cases[] = {
      {"test_read_format_rar4_encrypted.rar", "解压文件失败: Password for encrypted archive not specified"},
      {"test_read_format_rar_encryption_data.rar", "解压文件失败: Password for encrypted archive not specified"},
      {"test_read_format_rar5_encrypted.rar", "解压文件失败: Password for encrypted archive not specified"},
      {"test_read_format_rar4_encrypted_filenames.rar", "无法打开 RAR 文件: Password for encrypted archive not specified"},
      {"test_read_format_rar_encryption_header.rar", "无法打开 RAR 文件: Password for encrypted archive not specified"},
      {"test_read_format_rar5_encrypted_filenames.rar", "无法打开 RAR 文件: Password for encrypted archive not specified"},
  };
  for (const Case& c : cases) {
    auto dir = qv::extract_rar_to_temp((kRealArchives / c.file).string());
    ASSERT_FALSE(dir) << c.file;
    EXPECT_EQ(dir.error, c.want) << c.file;
  }
}

TEST_F(RealRarArchives, DamagedHeadersFailAtTheirStep) {
  const std::string whole = fixture::read_file(kRealArchives / "test_read_format_rar.rar");
  const std::size_t name_at = whole.find("test.txt");
  ASSERT_NE(name_at, std::string::npos);
  auto flipped = [&](std::size_t at) {
    std::string b = whole;
    b[at] ^= 0x01;
    return b;
  };
  EXPECT_EQ(fail_text(flipped(10)), "无法打开 RAR 文件: Archive header damaged");  // inside the main header
  EXPECT_EQ(fail_text(flipped(name_at)), "读取 RAR 文件头失败: File header damaged");
  const std::size_t data_at = whole.find("test text document");  // the first file's stored data
  ASSERT_NE(data_at, std::string::npos);
  std::string data_flipped = flipped(data_at + 2);
  EXPECT_EQ(fail_text(data_flipped), "解压文件失败: File CRC error");
}

// The offsets where RAR 4 blocks end: cut there, an archive looks whole to any
// reader, since RAR 4 archives need not end with an end-of-archive block.
std::vector<std::size_t> rar4_block_ends(const std::string& a) {
  // Starts after the seven-byte RAR 4 signature. Each block header holds its flags at offset 3 and
  // its header size at offset 5.
  std::vector<std::size_t> ends;
  std::size_t pos = 7;
  while (pos + 7 <= a.size()) {
    auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(a[at]) | (static_cast<unsigned char>(a[at + 1]) << 8); };
    std::size_t size = u16(pos + 5);
    // Flag 0x8000 adds a 32-bit data size, read as two 16-bit halves starting at offset 7. For
    // example, a 13-byte header without the flag moves pos on by 13.
    if (u16(pos + 3) & 0x8000) size += u16(pos + 7) | (static_cast<std::size_t>(u16(pos + 9)) << 16);
    pos += size;
    ends.push_back(pos);
  }
  return ends;
}

// Cut at any other length, a real archive never unpacks as if it were whole.
TEST_F(RealRarArchives, TruncatedArchivesNeverSucceed) {
  for (const char* file : {"test_read_format_rar.rar", "test_read_format_rar_unicode.rar",
                           "test_read_format_rar5_compressed.rar", "test_read_format_rar5_solid.rar",
                           "test_read_format_rar5_unicode.rar"}) {
    const std::string whole = fixture::read_file(kRealArchives / file);
    ASSERT_FALSE(whole.empty());
    std::vector<std::size_t> whole_looking;
    // Byte 6 is 0 in the seven-byte RAR 4 signature and 1 in the RAR 5 one, so only RAR 4 files
    // get block ends to skip.
    if (whole[6] == 0) whole_looking = rar4_block_ends(whole);
    // Every length from 0 up to one byte short of the whole file is tried.
    for (std::size_t n = 0; n < whole.size(); ++n) {
      if (std::find(whole_looking.begin(), whole_looking.end(), n) != whole_looking.end()) continue;
      fixture::write_file(rar, whole.substr(0, n));
      auto dir = qv::extract_rar_to_temp(rar.string());
      EXPECT_FALSE(dir) << file << " cut to " << n << " bytes";
    }
  }
}

}  // namespace

namespace {

class RarVolumes : public RarExtract {};

TEST_F(RarVolumes, FollowsTheNextVolumeBesideTheFirst) {
  const std::string big = fixture::sample_data(50000, 9);
  auto volumes = fixture::rar5_two_volumes({{"a.pdf", "A"}, {"一月/big.pdf", big}, {"c.pdf", "C"}}, 1);
  fixture::write_file(tmp / "set.part1.rar", volumes[0]);
  fixture::write_file(tmp / "set.part2.rar", volumes[1]);
  std::map<std::string, std::string> want{{"a.pdf", "A"}, {"一月", "<dir>"}, {"一月/big.pdf", big}, {"c.pdf", "C"}};
  EXPECT_EQ(unpack(tmp / "set.part1.rar"), want);
  // The same two volumes under the other naming must give the same tree.
  fixture::write_file(tmp / "old.rar", volumes[0]);  // the older naming: .rar, .r00, .r01, ...
  fixture::write_file(tmp / "old.r00", volumes[1]);
  EXPECT_EQ(unpack(tmp / "old.rar"), want);

  // Without the second volume, extraction fails when it tries to open the next one.
  fs::remove(tmp / "set.part2.rar");
  auto dir = qv::extract_rar_to_temp((tmp / "set.part1.rar").string());
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error, "解压文件失败: Could not open next volume");
}

}  // namespace
