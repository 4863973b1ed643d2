#include "buyer_block.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "layout_fixture.h"

namespace {

using layout_fixture::add_run;
using layout_fixture::framed_page;

TEST(BuyerBlockBounds, LeftHalfBetweenTopFivePercentAndBottomTwentyPercent) {
  qv::PageLayout page = framed_page();
  page.chars.push_back({"N", 10, std::numeric_limits<float>::quiet_NaN(), 5, 5});  // ignored for the span
  qv::BlockBounds b = qv::buyer_block_bounds(page);
  EXPECT_EQ(b.x_limit, 300.0f);
  EXPECT_EQ(b.upper, 760.0f);
  EXPECT_EQ(b.lower, 160.0f);
}

TEST(BuyerBlockBounds, ComparisonsAreStrict) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<qv::PdfChar> chars = {
      {"a", 299.9f, 500, 1, 1}, {"b", 300, 500, 1, 1}, {"c", 10, 760, 1, 1},  {"d", 10, 160, 1, 1},
      {"e", 10, 759.9f, 1, 1},  {"f", 10, 160.1f, 1, 1}, {"g", nan, 500, 1, 1}, {"h", 10, nan, 1, 1},
  };
  std::string got;
  for (const qv::PdfChar& c : qv::select_buyer_block_chars(chars, 300, 760, 160)) got += c.text;
  EXPECT_EQ(got, "aef");
}

TEST(BuyerBlockLayout, EmptyPageGivesNothing) {
  qv::BuyerInfo info = qv::extract_buyer_by_layout(qv::PageLayout{{}, 600, 842});
  EXPECT_FALSE(info.name);
  EXPECT_FALSE(info.tax_id);
}

// Characters of one printed line rarely share one exact top; the block must still
// read them left to right.
TEST(BuyerBlockLayout, ReadsRowsDespiteFractionalTopDifferences) {
  qv::PageLayout page = framed_page();
  const std::string code = "91110108MA01XY5K3P";
  for (std::size_t i = 0; i < code.size(); ++i)
    page.chars.push_back({code.substr(i, 1), 100.0f + 6.0f * i, i % 2 ? 600.3f : 600.0f, 6, 8});
  qv::PageLayout named = framed_page();
  add_run(named, 20, 700, "名称：北京某某科技");
  add_run(named, 110, 700.4f, "（");
  add_run(named, 120, 700, "集团");
  add_run(named, 140, 700.4f, "）");
  add_run(named, 150, 699.8f, "有限公司");

  EXPECT_EQ(qv::buyer_block_text(page), code);
  EXPECT_EQ(qv::extract_buyer_by_layout(page).tax_id, code);
  EXPECT_EQ(qv::buyer_block_text(named), "名称：北京某某科技（集团）有限公司");
  EXPECT_EQ(qv::extract_buyer_by_layout(named).name, "北京某某科技（集团）有限公司");
}

TEST(BuyerBlockLayout, ReadsPrintedLinesTopToBottomEachLeftToRight) {
  qv::PageLayout page = framed_page();
  // The lower line is added first and starts further left; the upper line's
  // characters are stored right to left.
  add_run(page, 10, 690, "代码：91110108MA01XY5K3P");
  float left = 170;
  for (const char* c : {"司", "公", "限", "有", "某", "某", "京", "北"}) {
    page.chars.push_back({c, left, 700, 10, 10});
    left -= 10;
  }
  add_run(page, 50, 700, "名称：");
  add_run(page, 320, 700, "销售方名称：上海某某有限公司");  // right half: not in the block
  add_run(page, 20, 780, "电子发票");                      // top five per cent
  add_run(page, 20, 100, "开票人");                        // bottom twenty per cent

  EXPECT_EQ(qv::buyer_block_text(page), "名称：北京某某有限公司代码：91110108MA01XY5K3P");
  qv::BuyerInfo info = qv::extract_buyer_by_layout(page);
  EXPECT_EQ(info.name, "北京某某有限公司");
  EXPECT_EQ(info.tax_id, "91110108MA01XY5K3P");
}

TEST(BuyerBlockName, TriesSuffixesThenLabelsPurchaseCharacterPlacesAndColon) {
  struct Case {
    const char* block;
    const char* name;  // nullptr: absent
  } cases[] = {
      // Label, cleaned candidate beginning with a place name.
      {"购买方信息名称：北京某某科技有限公司统一社会信用代码/纳税人识别号：91110108MA01XY5K3P", "北京某某科技有限公司"},
      // No place name anywhere: only the colon try accepts it.
      {"购买方名称：某某科技有限公司", "某某科技有限公司"},
      // Five characters with the suffix are too short, six are enough.
      {"名称：某有限公司", nullptr},
      {"名称：某某有限公司", "某某有限公司"},
      // A place name after the label starts the candidate.
      {"名称：购买单位上海某某有限公司", "上海某某有限公司"},
      // The last 购 when what follows begins like a regional organisation.
      {"乙购丙市丁戊有限公司", "丙市丁戊有限公司"},
      // An earlier 购 is never tried.
      {"购某市某某购物中心有限公司", nullptr},
      // Place names in list order, not in text order.
      {"甲：上海乙丙北京丁戊有限公司", "北京丁戊有限公司"},
      // 有限责任公司 only through its own entry...
      {"名称：某某科技有限责任公司", "某某科技有限责任公司"},
      // ...and only when no earlier suffix gives a name.
      {"名称：某某科技有限责任公司销售方名称：某某贸易有限公司", "某某贸易有限公司"},
      // A place name in brackets qualifies the name and never starts it.
      {"购买方信息名称：某某科技（北京）有限公司统一社会信用代码", "某某科技（北京）有限公司"},
      {"名称：某某科技(上海)有限公司", "某某科技(上海)有限公司"},
      {"合伙企业", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto name = qv::find_block_name(c.block);
    if (c.name) EXPECT_EQ(name, c.name) << c.block;
    else EXPECT_FALSE(name) << c.block << " gave " << *name;
  }
}

// The buyer's own label row names buyers the company suffixes miss or cut short.
TEST(BuyerBlockName, LabelRowGivesOrExtendsTheName) {
  struct Case {
    std::vector<std::string> rows;
    const char* name;  // nullptr: absent
  } cases[] = {
      {{"购买方信息名称：个人", "统一社会信用代码/纳税人识别号："}, "个人"},
      {{"购名称：张三", "买纳税人识别号：", "方地址、电话：某某路1号"}, "张三"},
      {{"名 称：某某大学 纳税人识别号：12100000400000624D"}, "某某大学"},
      // The label value goes on after the suffixes' name.
      {{"购买方信息名称：某某（中国）有限公司工会委员会", "统一社会信用代码/纳税人识别号："},
       "某某（中国）有限公司工会委员会"},
      {{"名称：深圳某某投资合伙企业（有限合伙）"}, "深圳某某投资合伙企业（有限合伙）"},
      // A suffixes' name that the label value does not extend stands.
      {{"名称：购买单位上海某某有限公司"}, "上海某某有限公司"},
      // Only the first row with a label counts.
      {{"名称：个人", "名称：某某大学"}, "个人"},
      // Values that are no name: one character, figures, a label reached past an
      // empty field.
      {{"名称：某"}, nullptr},
      {{"名称：2025-11-20"}, nullptr},
      {{"名称：价税合计（大写）"}, nullptr},
      {{"名称：", "某某大学"}, nullptr},
      {{"称：某某大学"}, nullptr},
  };
  for (const auto& c : cases) {
    std::string text;
    for (const std::string& row : c.rows) text += row;
    auto name = qv::find_block_buyer_name(text, c.rows);
    if (c.name) EXPECT_EQ(name, c.name) << text;
    else EXPECT_FALSE(name) << text << " gave " << *name;
  }
}

TEST(BuyerBlockTaxId, EighteenCharacterWindowsFirstThenFifteenDigits) {
  struct Case {
    const char* block;
    const char* tax_id;  // nullptr: absent
  } cases[] = {
      {"识别号：91110108MA01XY5K3P", "91110108MA01XY5K3P"},
      {"识别号：91110108ma01xy5k3p", "91110108MA01XY5K3P"},
      // A code anywhere in the block beats an earlier run of fifteen digits.
      {"账号000123456789012345代码91110108MA01XY5K3P", "91110108MA01XY5K3P"},
      // No code: a run of exactly fifteen digits, blanks removed.
      {"电话0101 2345\u30006789 012号", "010123456789012"},
      {"账号000000000000000", "000000000000000"},
      // Windows inside longer runs are fragments of other numbers: a sole trader's
      // 20-character taxpayer number, a 19-digit account, a code with more after it.
      {"识别号：44030619800101123X02", nullptr},
      {"账号6222021234567890123", nullptr},
      {"电话0101 2345\u30006789 0123号", nullptr},
      {"识别号：91110108MA01XY5K3PX号", nullptr},
      // A trade union's code (authority 8) is a code, not a run of digits to cut.
      {"识别号：813101150512345678", "813101150512345678"},
      {"识别号A12345678901234B", nullptr},  // sixteen characters, fourteen digits in a row
      {"识别号91110108MA01XY5K3", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto id = qv::find_block_tax_id(c.block);
    if (c.tax_id) EXPECT_EQ(id, c.tax_id) << c.block;
    else EXPECT_FALSE(id) << c.block << " gave " << *id;
  }
}

}  // namespace
