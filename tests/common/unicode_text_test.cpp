/*
 * Checks the text helpers: trimming and stripping by the White_Space property, counts and prefixes
 * in scalar values, lossy UTF-8 decoding and line splitting.
 */
#include "unicode_text.h"

#include <gtest/gtest.h>

TEST(UnicodeText, TrimAndStripUseWhiteSpaceProperty) {
  EXPECT_EQ(qv::trim("\u3000 a b\u00A0\n"), "a b");
  EXPECT_EQ(qv::trim("\u3000\u0085"), "");
  EXPECT_EQ(qv::strip_whitespace("9111 0108\u3000MA01\tXY5K3P\u2028"), "91110108MA01XY5K3P");
  EXPECT_EQ(qv::strip_whitespace("\u180E"), "\u180E");
}

TEST(UnicodeText, CountsAndPrefixesAreScalarValues) {
  EXPECT_EQ(qv::char_count("发票A😀"), 4u);
  EXPECT_EQ(qv::first_chars("发票A😀", 2), "发票");
  EXPECT_EQ(qv::first_chars("ab", 5), "ab");
}

TEST(UnicodeText, LossyDecodingReplacesEachBadPart) {
  EXPECT_EQ(qv::lossy_utf8("a\xFF" "b"), "a\uFFFD" "b");
  // A truncated sequence becomes one replacement character, while the encoded surrogate below
  // gives three.
  EXPECT_EQ(qv::lossy_utf8("\xE6\x97"), "\uFFFD");
  EXPECT_EQ(qv::lossy_utf8("\xED\xA0\x80"), "\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
  EXPECT_TRUE(qv::is_valid_utf8("发票"));
}

TEST(UnicodeText, LinesDropCarriageReturnBeforeLineFeed) {
  auto lines = qv::split_lines("a\r\nb\n\nc\r");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "a");
  EXPECT_EQ(lines[2], "");
  // Only a carriage return directly before a line feed is dropped; a trailing lone one stays.
  EXPECT_EQ(lines[3], "c\r");
  EXPECT_TRUE(qv::split_lines("").empty());
}
