#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_extract.h"
#include "entry_path.h"
#include "unicode_text.h"

using namespace std::string_literals;

namespace {

TEST(DecodeZipEntryName, PicksUtf8ThenByteOrderMarkThenGbk) {
  struct Case {
    std::string raw;
    std::string want;
  };
  std::vector<Case> cases{
      {"plain/a.pdf", "plain/a.pdf"},
      {"发票.pdf", "发票.pdf"},                            // valid UTF-8 stays as is
      {"\xEF\xBB\xBF" "a.pdf", "\xEF\xBB\xBF" "a.pdf"},    // a BOM on valid UTF-8 is kept
      {"\xEF\xBB\xBF\xE5\x8F\x91\xFF", "发\uFFFD"},        // BOM, then invalid UTF-8
      {"\xFF\xFE\x00\x4E\x08\x67"s, "一月"},               // UTF-16LE
      {"\xFE\xFF\x4E\x00\x67\x08"s, "一月"},               // UTF-16BE
      {"\xFF\xFE\x3D\xD8\x4B\xDC"s, "\U0001F44B"},         // a surrogate pair
      {"\xFF\xFE\x3D\xD8\x41\x00"s, "\uFFFDA"},            // an unpaired surrogate
      {"\xFF\xFE\x41\x00\x42"s, "A\uFFFD"},                // an odd byte at the end
      {"\xB7\xA2\xC6\xB1.pdf", "发票.pdf"},                // GBK
      {"\x81\x5C", "乗"},                                  // trail byte 0x5C is not a separator
      {"\x95\x32\x82\x36", "\U00020000"},                  // gb18030 four-byte form
      {"\x80", "€"},                                       // the single byte 0x80
      {"\xB7", "\uFFFD"},                                  // a lead byte at the end
      {"\xB7 x", "\uFFFD x"},                              // an ASCII non-trail byte after a lead survives
      {"\xB7" "A", "稟"},                                 // 0x41 is a trail byte
      {"\xFF" "a", "\uFFFDa"},                             // 0xFF is never valid
      {"\x81\x30\x41", "\uFFFD0A"},                        // a broken four-byte form gives its bytes back
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv::decode_zip_entry_name(c.raw), c.want) << "raw bytes of " << c.want;
  }
}

TEST(IsHiddenEntryName, FollowsTheArchiveRule) {
  struct Case {
    const char* name;
    bool hidden;
  };
  std::vector<Case> cases{
      {"", false},
      {".DS_Store", true},
      {"._a.pdf", true},
      {".hidden/a.pdf", true},
      {"../a.pdf", true},
      {"__MACOSX", true},
      {"__MACOSX/._a.pdf", true},
      {"__MACOSXnotes.pdf", true},
      {"docs/__MACOSX/x.pdf", true},
      {"docs\\__MACOSX\\x.pdf", true},
      {"docs/__MACOSX", false},       // needs a separator on both sides
      {"docs/.hidden.pdf", false},    // only the whole name's start counts
      {"docs/__macosx/x.pdf", false}, // case-sensitive
      {"a.pdf", false},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::is_hidden_entry_name(c.name), c.hidden) << c.name;
}

TEST(JoinInside, KeepsEveryEntryUnderTheFolder) {
  const std::filesystem::path root = "/tmp/.tmpABC123";
  struct Case {
    const char* name;
    const char* want;  // nullptr: refused
  };
  std::vector<Case> cases{
      {"a.pdf", "/tmp/.tmpABC123/a.pdf"},
      {"a\\b.pdf", "/tmp/.tmpABC123/a/b.pdf"},
      {"a/./b//c.pdf", "/tmp/.tmpABC123/a/b/c.pdf"},
      {"a/../b.pdf", "/tmp/.tmpABC123/b.pdf"},
      {"a/b/", "/tmp/.tmpABC123/a/b"},
      {"a/../../b.pdf", nullptr},
      {"../b.pdf", nullptr},
      {"..\\b.pdf", nullptr},
      {"/b.pdf", nullptr},
      {"\\b.pdf", nullptr},
      {"\\\\server\\share\\b.pdf", nullptr},
      {"C:\\b.pdf", nullptr},
      {"C:b.pdf", nullptr},
      {"z:/b.pdf", nullptr},
      {"1:b.pdf", "/tmp/.tmpABC123/1:b.pdf"},
  };
  for (const Case& c : cases) {
    auto got = qv::join_inside(root, c.name);
    if (c.want == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.name;
    } else {
      ASSERT_TRUE(got.has_value()) << c.name;
      EXPECT_EQ(got->string(), c.want) << c.name;
    }
  }
}

TEST(JoinInside, RefusesNamesHoldingANulByte) {
  // Each would reach the file system cut at the NUL: "..\0x.pdf" as the folder's parent.
  for (std::string name : {std::string("..\0x.pdf", 8), std::string("a.pdf\0.txt", 10), std::string("d\0/../b.pdf", 11),
                           std::string("\0", 1)}) {
    EXPECT_FALSE(qv::join_inside("/tmp/.tmpABC123", name).has_value()) << qv::lossy_utf8(name);
  }
}

}  // namespace
