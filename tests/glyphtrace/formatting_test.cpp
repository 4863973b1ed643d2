// Number formatting, padding and the console form of a report line.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "console_output.h"
#include "number_format.h"

using namespace glyphtrace;

// fixed rounds the float's exact binary value half to even. For example, 152.25 gives 152.2 and
// 152.75 gives 152.8. A negative value that rounds to zero keeps its sign (-0.04 gives -0.0), and
// FLT_MAX prints all of its integer digits.
TEST(Fixed, RoundsTheExactValueWithTiesToEven) {
  struct Case {
    float value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {152.25f, 1, "152.2"},   {152.75f, 1, "152.8"},  {0.25f, 1, "0.2"},     {12.125f, 2, "12.12"},
      {12.375f, 2, "12.38"},   {2.5f, 0, "2"},         {3.5f, 0, "4"},
      // Not ties once the float's exact value is read: 0.35f lies below 0.35, 0.15f above 0.15.
      {0.35f, 1, "0.3"},       {0.15f, 1, "0.2"},      {56.0f, 1, "56.0"},    {612.0f, 2, "612.00"},
      {-0.0f, 1, "-0.0"},      {-0.04f, 1, "-0.0"},    {0.0f, 1, "0.0"},      {-1.25f, 1, "-1.2"},
      {-152.75f, 1, "-152.8"}, {1000000.0f, 1, "1000000.0"},
      {FLT_MAX, 1, "340282346638528859811704183484516925440.0"},
  };
  // The value is streamed on failure, so the failing row can be identified.
  for (const Case& c : cases) EXPECT_EQ(fixed(c.value, c.decimals), c.text) << c.value;
}

// Widths count characters, not bytes. "左侧" is six UTF-8 bytes but two characters, so padding to 4
// adds two spaces. A longer text is returned whole.
TEST(Padding, CountsCharactersAndNeverCuts) {
  EXPECT_EQ(pad_left("1", 3), "  1");
  EXPECT_EQ(pad_left("10", 3), " 10");
  EXPECT_EQ(pad_left("1000", 3), "1000");
  EXPECT_EQ(pad_left("-0.0", 6), "  -0.0");
  EXPECT_EQ(pad_left("1234.5678", 6), "1234.5678");
  EXPECT_EQ(pad_right("左侧", 4), "左侧  ");
  EXPECT_EQ(pad_right("abcde", 4), "abcde");
}

// Takes seconds and nanoseconds since the epoch. 999999999 ns prints .999999 and 1500 ns prints
// .000001, so the digits below a microsecond are cut. A year beyond four digits gets a leading
// plus sign.
TEST(ConsoleOutput, TimeStampIsUtcWithMicrosecondsCutNotRounded) {
  EXPECT_EQ(format_timestamp(0, 0), "1970-01-01T00:00:00.000000Z");
  EXPECT_EQ(format_timestamp(951782400, 999999999), "2000-02-29T00:00:00.999999Z");
  EXPECT_EQ(format_timestamp(1765697105, 1500), "2025-12-14T07:25:05.000001Z");
  EXPECT_EQ(format_timestamp(253402300799, 0), "9999-12-31T23:59:59.000000Z");
  EXPECT_EQ(format_timestamp(253402300800, 0), "+10000-01-01T00:00:00.000000Z");
}

TEST(ConsoleOutput, SpellsOutEscapeAndC1ControlCharacters) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"\x1b[31mred", "\\x1b[31mred"},
      {"\a\b\f\x7f", "\\x07\\x08\\x0c\\x7f"},
      {"\u0085|\u0080|\u009f", "\\u{85}|\\u{80}|\\u{9f}"},
      {"tab\tcr\rlf\n", "tab\tcr\rlf\n"},
      {std::string("nul\0", 4), std::string("nul\0", 4)},
      {"\u00a0中文\u200b", "\u00a0中文\u200b"},
  };
  for (const Case& c : cases) EXPECT_EQ(escape_message(c.in), c.out);
}

// The plain prefix is the stamp, two spaces, INFO and the target name. The message goes in
// unchanged, newlines included, and one newline ends it. In colour, each part of the prefix gets
// its own escape-and-reset pair and the message stays uncoloured.
TEST(ConsoleOutput, LineFormWithAndWithoutColour) {
  const std::string ts = "2025-12-14T07:25:05.000001Z";
  EXPECT_EQ(format_report_line(ts, false, "文本"), ts + "  INFO glyphtrace: 文本\n");
  EXPECT_EQ(format_report_line(ts, false, ""), ts + "  INFO glyphtrace: \n");
  EXPECT_EQ(format_report_line(ts, false, "\n页面中线"), ts + "  INFO glyphtrace: \n页面中线\n");
  EXPECT_EQ(format_report_line(ts, false, "尺寸\n"), ts + "  INFO glyphtrace: 尺寸\n\n");
  EXPECT_EQ(format_report_line(ts, true, "a\nb"),
            "\x1b[2m" + ts + "\x1b[0m \x1b[32m INFO\x1b[0m \x1b[2mglyphtrace\x1b[0m\x1b[2m:\x1b[0m a\nb\n");
}

// Colour stays on for an unset, empty or not-UTF-8 value. Any valid non-empty value turns it off,
// even "0".
TEST(ConsoleOutput, ColourIsOffOnlyForANonEmptyTextValue) {
  EXPECT_TRUE(colour_enabled(nullptr));
  EXPECT_TRUE(colour_enabled(""));
  EXPECT_TRUE(colour_enabled("\xff\xfe"));
  EXPECT_FALSE(colour_enabled("0"));
  EXPECT_FALSE(colour_enabled("1"));
  EXPECT_FALSE(colour_enabled("否"));
}
