// Reading order, line grouping, derived line values and the line entry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "layout_lines.h"
#include "line_report.h"
#include "reading_order.h"

using namespace glyphtrace;

namespace {

// Builds a 10-by-10 character from its left edge and top. The fifth field is the top that reading
// order, grouping and y() read, and the third field sits 10 below it.
PageChar ch(std::string text, float left, float top) { return PageChar{std::move(text), left, top - 10, left + 10, top}; }

std::string texts(const std::vector<PageChar>& chars) {
  std::string s;
  // Each text is followed by a comma, so an empty input gives "" and the order of one-letter texts
  // can be read straight from the string.
  for (const PageChar& c : chars) s += c.text + ",";
  return s;
}

std::string sorted_texts(std::vector<PageChar> chars) {
  // Sorts the copy taken by value, so the caller's vector is left as it was.
  sort_reading_order(chars);
  return texts(chars);
}

std::vector<std::string> line_texts(const std::vector<LayoutLine>& lines) {
  std::vector<std::string> out;
  for (const LayoutLine& l : lines) out.push_back(line_text(l));
  return out;
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(ReadingOrder, HigherTopsFirstThenLeftToRightAtEqualTops) {
  EXPECT_EQ(sorted_texts({}), "");
  EXPECT_EQ(sorted_texts({ch("a", 5, 1)}), "a,");
  // A slightly raised character comes before characters to its left.
  EXPECT_EQ(sorted_texts({ch("low", 10, 700.0f), ch("high", 300, 700.5f)}), "high,low,");
  // At equal tops the left edge decides, so lefts of 10, 20 and 30 give a, b, c whatever the input
  // order.
  EXPECT_EQ(sorted_texts({ch("c", 30, 700), ch("a", 10, 700), ch("b", 20, 700)}), "a,b,c,");
  // The smallest step between tops still orders by top.
  EXPECT_EQ(sorted_texts({ch("left", 10, 700), ch("right", 300, std::nextafter(700.0f, 800.0f))}), "right,left,");
  // Equal tops and lefts keep the collection order.
  EXPECT_EQ(sorted_texts({ch("x", 10, 700), ch("y", 10, 700), ch("w", 10, 700)}), "x,y,w,");
  // 0.0 and -0.0 compare equal as tops, so the left edges 10 and 20 decide.
  EXPECT_EQ(sorted_texts({ch("b", 20, 0.0f), ch("a", 10, -0.0f)}), "a,b,");
  // Infinity counts as the highest top, above 1e30.
  EXPECT_EQ(sorted_texts({ch("finite", 10, 1e30f), ch("inf", 20, kInf)}), "inf,finite,");
  // The top decides first (800 before 700), and only then does b at 10 come before c at 20.
  EXPECT_EQ(sorted_texts({ch("a", 10, 800), ch("b", 10, 700), ch("c", 20, 700)}), "a,b,c,");
}

TEST(ReadingOrder, NotANumberSortsAfterNumbersWhichKeepTheirOrder) {
  // A NaN top goes last even when it is listed first, and the numeric tops still run from 200 down
  // to 100.
  EXPECT_EQ(sorted_texts({ch("nan", 10, kNaN), ch("low", 10, 100), ch("high", 10, 200)}), "high,low,nan,");
  // Among equal tops, a NaN left edge also goes last.
  EXPECT_EQ(sorted_texts({ch("nan", kNaN, 100), ch("b", 20, 100), ch("a", 10, 100)}), "a,b,nan,");
}

TEST(GroupLines, SplitsWhereNeighbouringTopsDifferByMoreThanFive) {
  auto group = [](std::vector<PageChar> chars) { return line_texts(group_lines(std::move(chars))); };
  EXPECT_TRUE(group({}).empty());
  // Tops 700 and 695 differ by exactly 5, which still joins them.
  EXPECT_EQ(group({ch("a", 0, 700), ch("b", 0, 695)}), (std::vector<std::string>{"ab"}));
  // A difference of 5.5 splits the pair into two lines.
  EXPECT_EQ(group({ch("a", 0, 700), ch("b", 0, 694.5f)}), (std::vector<std::string>{"a", "b"}));
  // Each step is 4, so the run stays one line however far it falls in all.
  auto drift = group_lines({ch("a", 0, 700), ch("b", 0, 696), ch("c", 0, 692), ch("d", 0, 688)});
  ASSERT_EQ(drift.size(), 1u);
  // 694 is both the mean of 700, 696, 692 and 688 (2776 / 4) and the point halfway between 700 and
  // 688.
  EXPECT_EQ(y(drift[0]), 694.0f);
  // A difference involving NaN never exceeds 5, so the NaN character joins both neighbours, and a
  // top of 100 ends up on the line started at 700.
  EXPECT_EQ(group({ch("a", 0, 700), ch("b", 0, kNaN), ch("c", 0, 100)}), (std::vector<std::string>{"abc"}));
}

TEST(LineValues, ExtentHeightAndTextFollowTheCharacters) {
  auto lines = group_lines({PageChar{"高", 300, 690, 310, 700.5f}, PageChar{"低", 100, 690, 110, 700}});
  ASSERT_EQ(lines.size(), 1u);
  // "高" comes first although it sits to the right of "低". It is first in the input, and its top is
  // also 0.5 higher.
  EXPECT_EQ(line_text(lines[0]), "高低");
  EXPECT_EQ(x_min(lines[0]), 100.0f);
  EXPECT_EQ(x_max(lines[0]), 310.0f);
  // 700.25 lies halfway between the tops 700.5 and 700.
  EXPECT_EQ(y(lines[0]), 700.25f);

  LayoutLine single{{PageChar{"a", 12.5f, 3, 17.25f, 9.75f}}};
  EXPECT_EQ(x_min(single), 12.5f);
  EXPECT_EQ(x_max(single), 17.25f);
  EXPECT_EQ(y(single), 9.75f);

  LayoutLine zero_tops{{PageChar{"a", 0, -1, 1, -0.0f}, PageChar{"b", 1, -1, 2, -0.0f}}};
  // Two tops of -0.0 give a y that keeps the minus sign.
  EXPECT_TRUE(std::signbit(y(zero_tops)));

  LayoutLine nan_edges{{PageChar{"a", kNaN, 0, kNaN, 1}, PageChar{"b", 50, 0, 60, 1}}};
  // The NaN edges of "a" are passed over, so both ends of the extent come from "b".
  EXPECT_EQ(x_min(nan_edges), 50.0f);
  EXPECT_EQ(x_max(nan_edges), 60.0f);
}

TEST(LineValues, DisplayTextCutsAfterFiftyCharacters) {
  const std::string fifty(50, 'a');
  EXPECT_EQ(display_text(fifty), fifty);
  // 51 ASCII characters are cut to the first 50 followed by "...".
  EXPECT_EQ(display_text(fifty + "b"), fifty + "...");
  std::string thirty_chinese;
  for (int i = 0; i < 30; ++i) thirty_chinese += "票";
  // Thirty "票" are 90 bytes but only 30 characters, so nothing is cut; the limit counts
  // characters, not bytes.
  EXPECT_EQ(display_text(thirty_chinese), thirty_chinese);
  std::string fifty_one_chinese;
  for (int i = 0; i < 51; ++i) fifty_one_chinese += "票";
  // Each "票" is three UTF-8 bytes, so keeping 50 characters keeps the first 150 bytes.
  EXPECT_EQ(display_text(fifty_one_chinese), fifty_one_chinese.substr(0, 150) + "...");
}

TEST(LineValues, SideAgainstThePageMiddle) {
  const float middle = page_middle(595.0f);
  // The middle is half the page width: 595 / 2 = 297.5.
  EXPECT_EQ(middle, 297.5f);
  // A line whose left end sits exactly on the middle counts as right.
  EXPECT_EQ(side(297.5f, 400, middle), LineSide::Right);
  // A right end exactly on the middle makes the line cross it. Only a right end strictly below the
  // middle, as on the next line, gives left.
  EXPECT_EQ(side(100, 297.5f, middle), LineSide::Across);
  EXPECT_EQ(side(100, std::nextafter(297.5f, 0.0f), middle), LineSide::Left);
  EXPECT_EQ(side_label(LineSide::Right), "右侧");
  EXPECT_EQ(side_label(LineSide::Left), "左侧");
  EXPECT_EQ(side_label(LineSide::Across), "跨越");
}

TEST(LineTags, FixedOrderEachTagOnce) {
  struct Case {
    std::string text;
    std::string suffix;
  };
  const Case cases[] = {
      {"开票日期", ""},
      {"名称：购买方", " [购买方, 名称]"},
      {"购买方销售方", " [购买方, 销售方]"},
      {"纳税人识别号：91110108MA01XY5K3P", " [税号, 税号值]"},
      {"统一社会信用代码/税号", " [税号]"},
      {"北京某某股份公司", " [公司名]"},
      {"公司", ""},
      {"123456789012345", ""},             // 15 characters: too short
      {"91110108MA01XY5K3P", " [税号值]"},   // 18
      {"9111010812345678901A", " [税号值]"}, // 20
      {"y1110108MA01XY5K3P", ""},           // lower-case first character
      {"y91110108MA01XY5K3PQ", " [税号值]"}, // a 9 further on still has 17 after it
      {"AB9C1234567890123456", " [税号值]"}, // a 9 inside a longer run
      {"91110108MA01XY5K３P", ""},          // a full-width digit ends the run
      {std::string(51, 'x') + "有限公司", " [公司名]"},
  };
  // tag_suffix gives "" when there are no tags, and otherwise " [" plus the tags joined by ", "
  // plus "]". Tags follow a fixed order rather than text order: "名称：购买方" gives 购买方 before 名称.
  for (const Case& c : cases) EXPECT_EQ(tag_suffix(line_tags(c.text)), c.suffix) << c.text;
}

TEST(LineEntry, WidthsPrecisionAndSuffix) {
  // The index is right-aligned to width 3, and each label is followed by two spaces inside the
  // brackets. Coordinates take width 6 with one decimal, so 152.25 prints as 152.2 and -0.04 as
  // -0.0.
  EXPECT_EQ(line_entry(1, LineSide::Left, 5.0f, 152.25f, -0.04f, "文本", ""),
            "  1. [左侧  ] x=[   5.0,  152.2] y=  -0.0 | 文本");
  // 152.75 rounds up to 152.8, and the suffix is appended directly after the text.
  EXPECT_EQ(line_entry(10, LineSide::Right, 152.75f, 1234.5f, 700.0f, "a", " [购买方, 名称]"),
            " 10. [右侧  ] x=[ 152.8, 1234.5] y= 700.0 | a [购买方, 名称]");
  // Wider values such as 1000 and 12345.2 are not cut; they push the columns out.
  EXPECT_EQ(line_entry(1000, LineSide::Across, 12345.25f, -0.0f, 0.0f, "", ""),
            "1000. [跨越  ] x=[12345.2,   -0.0] y=   0.0 | ");
  // The middle line starts with a newline, which sets it apart from the entries before it.
  EXPECT_EQ(page_middle_line(306.0f), "\n页面中线 x = 306.0");
}
