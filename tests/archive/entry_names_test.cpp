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

// The gb18030 decoder's four-byte forms (lead 81-FE, digit, 81-FE, digit), and what
// it consumes on an error: a complete form is one character or one error; a form cut
// short by a bad byte is one error and gives back every byte after the lead; a form
// cut short by the end of the name is one error.
TEST(DecodeZipEntryName, Gb18030FourByteFormsAndTheirErrors) {
  struct Case {
    std::string raw;
    std::string want;
    const char* label;
  };
  std::vector<Case> cases{
      {"\x81\x30\x81\x30", "\u0080", "the first four-byte form"},
      {"\x84\x31\xA4\x39", "\uFFFF", "the last form in the BMP"},
      {"\x90\x30\x81\x30", "\U00010000", "the first supplementary form"},
      {"\xE3\x32\x9A\x35", "\U0010FFFF", "the last supplementary form"},
      {"\x81\x35\xF4\x37", "\uE7C7", "the one form outside the ranges' arithmetic"},
      {"a\x95\x32\x82\x36.pdf", "a\U00020000.pdf", "between ASCII"},
      {"\x85\x30\x81\x30" "a.pdf", "\uFFFD" "a.pdf", "unmapped, between the BMP and supplementary ranges"},
      {"\x84\x31\xA5\x30" "b", "\uFFFD" "b", "unmapped, right after the BMP range"},
      {"\xE3\x32\x9A\x36" "c", "\uFFFD" "c", "unmapped, right after the supplementary range"},
      {"\xFE\x39\xFE\x39\x81\x30\x81\x30", "\uFFFD\u0080", "unmapped, the highest form, then a valid one"},
      {"\x81\x30", "\uFFFD", "cut after the digit"},
      {"\x81\x30\x81", "\uFFFD", "cut after the third byte"},
      {"a\x90\x30\x81", "a\uFFFD", "cut after ASCII"},
      {"\x81\x7F", "\uFFFD\x7F", "bad second byte, ASCII: given back"},
      {"\x81\xFF" "a", "\uFFFD" "a", "bad second byte, not ASCII: consumed with the lead"},
      {"\x81\x30\x41", "\uFFFD" "0A", "bad third byte, ASCII"},
      {"\x81\x30\x30", "\uFFFD" "00", "bad third byte, a digit"},
      {"\x81\x30\xFF" "a", "\uFFFD" "0\uFFFD" "a", "bad third byte 0xFF"},
      {"\x81\x30\x81\x41", "\uFFFD" "0丄", "bad fourth byte: the third starts a two-byte form"},
      {"\x81\x30\x81\xFF", "\uFFFD" "0\uFFFD", "bad fourth byte 0xFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv::decode_zip_entry_name(c.raw), c.want) << c.label;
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
