// The label positions and the company and tax-identifier lists of a page, checked
// on whole page reports built from hand-placed characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "company_lists.h"
#include "key_positions.h"
#include "page_report.h"
#include "unicode_text.h"

using namespace glyphtrace;

namespace {

// One character per scalar value, `advance` points wide each, all with the same top.
std::vector<PageChar> run_of(const std::string& text, float left, float top, float advance = 10) {
  // One PageChar per scalar value, with each box running from top minus 10 up to top. Each line's
  // y therefore prints as the given top: run_of("销售方", 400, 800) reports y=800.0.
  std::vector<PageChar> out;
  for (char32_t c : qv::utf8_to_u32(text)) {
    std::string s;
    qv::append_utf8(s, c);
    out.push_back(PageChar{s, left, top - 10, left + advance, top});
    left += advance;
  }
  return out;
}

std::string report(std::vector<std::vector<PageChar>> runs, float width) {
  std::vector<PageChar> chars;
  for (auto& r : runs) chars.insert(chars.end(), r.begin(), r.end());
  std::string out;
  // Every report line is followed by "|\n", so a message that starts or ends with a newline stays
  // visible in the comparison.
  report_page(std::move(chars), width, [&](std::string_view text) { out.append(text).append("|\n"); });
  return out;
}

// The title and the 100-dash rule that open every page's line table.
const std::string kHead = "文本行分析（按从上到下顺序）:|\n" + std::string(100, '-') + "|\n";

}  // namespace

// Width 595 puts the middle at 297.5. With no lines the report still prints the middle, the
// key-information header, both region headers and a closing empty line.
TEST(KeyPositions, PageWithoutLinesGivesOnlyTheHeaders) {
  EXPECT_EQ(report({}, 595.0f), kHead +
                                    "\n页面中线 x = 297.5|\n"
                                    "\n=== 关键信息位置分析 ===|\n"
                                    "\n左侧区域（x < 297.5）的公司和税号:|\n"
                                    "\n右侧区域（x >= 297.5）的公司和税号:|\n"
                                    "|\n");
}

// Only the first label of each kind is reported, with the x of the whole line: 12.25 prints as
// 12.2. The long name is 54 characters of 5 points from 20, so it ends at 290, left of 297.5. 远跨
// has 36 characters of 10 from 250, so it ends at 610, past 446.25. The labelled identifier line
// is no candidate, so it is absent from the right list.
TEST(KeyPositions, FirstLabelsInLineOrderAndListsOfBothHalves) {
  const std::string long_name = std::string(48, 'x') + "某某有限公司";  // company word after the 50th character
  const std::string out = report(
      {
          run_of("销售方", 400, 800),              // seller above buyer: reported first
          run_of("购买方名称：甲有限公司", 12.25f, 780),  // x of the whole line
          run_of("购买方", 12.75f, 760),           // a second buyer label: passed over
          run_of("9111 0108MA01XY5K3P", 20, 740),  // white space inside is stripped from the candidate
          run_of(long_name, 20, 720, 5),  // 54 narrow characters, left of the middle
          run_of("跨越有限公司", 250, 700),         // crosses the middle, ends before 3/4: no list
          run_of("远跨有限公司" + std::string(30, 'z'), 250, 680),  // ends past 3/4: right list
          run_of("Yabc1234567890d", 400, 660),     // 15 characters starting with Y
          run_of("纳税人识别号:91310000MA1FL2AB3C", 300, 640),
      },
      595.0f);
  // Only the part from the key-information header on is compared; the line table above it is
  // checked in other tests.
  const std::size_t tail = out.find("\n=== 关键信息位置分析 ===");
  ASSERT_NE(tail, std::string::npos);
  EXPECT_EQ(out.substr(tail),
            "\n=== 关键信息位置分析 ===|\n"
            "销售方标签位置: x=400.0, y=800.0|\n"
            "购买方标签位置: x=12.2, y=780.0|\n"
            "\n左侧区域（x < 297.5）的公司和税号:|\n"
            "  公司: 购买方名称：甲有限公司 (y=780.0)|\n"
            "  税号: 91110108MA01XY5K3P (y=740.0)|\n"
            "  公司: " + long_name + " (y=720.0)|\n"
            "\n右侧区域（x >= 297.5）的公司和税号:|\n"
            "  公司: 远跨有限公司" + std::string(30, 'z') + " (y=680.0)|\n"
            "  税号: Yabc1234567890d (y=660.0)|\n"
            "|\n");
}

TEST(KeyPositions, OneLineHoldingBothLabelsGivesBothWithItsCoordinates) {
  // The buyer and seller labels are found on one line and both report that line's 56 and 500. The
  // later seller line at y 400 is not used.
  const std::string out = report({run_of("购买方 销售方", 56, 500), run_of("销售方", 300, 400)}, 612.0f);
  EXPECT_NE(out.find("购买方标签位置: x=56.0, y=500.0|\n销售方标签位置: x=56.0, y=500.0|\n\n左侧"), std::string::npos)
      << out;
}

// In these cases a text passes exactly when it is the one-character label alone or contains the
// full three-character label somewhere in it.
TEST(KeyPositions, LabelTests) {
  EXPECT_TRUE(is_buyer_label("购"));
  EXPECT_FALSE(is_buyer_label("购1"));
  EXPECT_FALSE(is_buyer_label("采购"));
  EXPECT_TRUE(is_buyer_label("购买方名称"));
  EXPECT_TRUE(is_seller_label("销"));
  EXPECT_FALSE(is_seller_label("销A"));
  EXPECT_TRUE(is_seller_label("名称销售方"));
}

// For a middle of 297.5, a line is on the left only if its right edge is below 297.5. It is on the
// right if its left edge is at or past the middle, or if its right edge passes 446.25, which is
// 1.5 times the middle. A line that ends exactly at 446.25 is in neither list.
TEST(CompanyLists, RegionsOfA595PointPage) {
  const float middle = 297.5f;
  EXPECT_FALSE(in_left_list(100, 297.5f, middle));
  EXPECT_FALSE(in_right_list(100, 297.5f, middle));
  EXPECT_TRUE(in_left_list(100, 297.4f, middle));
  EXPECT_TRUE(in_right_list(297.5f, 300, middle));
  EXPECT_FALSE(in_right_list(100, 446.25f, middle));
  EXPECT_TRUE(in_right_list(100, 446.5f, middle));
  EXPECT_FALSE(in_left_list(100, 446.5f, middle));
}

// Candidates are 15 to 20 ASCII letters and digits that start with 9 or an upper-case Y. A
// separator, a non-ASCII character or a leading label makes the text fail.
TEST(CompanyLists, TaxIdentifierCandidates) {
  struct Case {
    const char* text;
    bool passes;
  };
  const Case cases[] = {
      {"911101081234567", true},         // 15
      {"91110108MA01XY5K3P", true},      // 18
      {"9111010812345678901A", true},    // 20
      {"91110108123456", false},         // 14
      {"911101081234567890123", false},  // 21
      {"21110108MA01XY5K3P", false},     {"y1110108MA01XY5K3P", false},
      {"Yabcdefg1234567", true},         {"9111-0108MA01XY5K3P", false},
      {"9111:0108MA01XY5K3P", false},    {"911101081234567票", false},
      {"纳税人识别号:91110108MA01XY5K3P", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_tax_id_candidate(c.text), c.passes) << c.text;
  // A name ending in 股份公司 counts, while the three-character 甲公司 does not.
  EXPECT_TRUE(is_company_name("甲股份公司"));
  EXPECT_FALSE(is_company_name("甲公司"));
}
