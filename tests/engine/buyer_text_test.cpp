#include "buyer_text.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* text;
  const char* want;  // nullptr: absent
};

TEST(BuyerTextName, PatternsInOrderFirstMatchOnly) {
  const Case cases[] = {
      // 购买方 and the label on different lines; the label ends its line.
      {"购买方\n信息 名称:\n某某科技有限公司\n", "某某科技有限公司"},
      // Cut before the first field word.
      {"名称：某某科技有限公司 纳税人识别号：91110108MA01XY5K3P", "某某科技有限公司"},
      // The first three patterns' candidates are cut to nothing; pattern 4's first
      // match too; pattern 6 then reads the next line and drops its label.
      {"购买方 名称：地址北京\n名称：甲乙丙丁有限公司", "甲乙丙丁有限公司"},
      // A bare label is no name.
      {"买方名称：名 称\n", nullptr},
      // Pattern 4 wants four characters after its separators; pattern 5 two.
      {"名称：某某", nullptr},
      {"客户名称：某某", "某某"},
      {"名称某某科技合伙企业", "名称某某科技合伙企业"},  // no separator: only pattern 6
      // Pattern 6 does not know the ending 有限责任公司.
      {"甲乙丙丁有限责任公司", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto got = qv::find_text_name(c.text);
    if (c.want) EXPECT_EQ(got, c.want) << c.text;
    else EXPECT_FALSE(got) << c.text << " gave " << *got;
  }
}

// A name field left empty lets a pattern run on into the next label or number; such
// a candidate is passed over and the next pattern tried.
TEST(BuyerTextName, PassesOverLabelsAndNumbers) {
  const Case cases[] = {
      // Pattern 1 reaches the totals label; pattern 3 finds the buyer.
      {"购名称：张三\n购买方信息\n项目名称\n价税合计（大写）\n", "张三"},
      {"购买方信息\n项目名称\n价税合计（大写） 壹仟贰佰圆整\n", nullptr},
      // Pattern 2 reaches the invoice number; pattern 3 finds the buyer.
      {"买方名称：\n25112000000012345678\n购名称：某某大学\n", "某某大学"},
      {"名称： 25112000000012345678\n", nullptr},
      {"购买方名称：开票日期：2025年11月20日\n", nullptr},
  };
  for (const auto& c : cases) {
    auto got = qv::find_text_name(c.text);
    if (c.want) EXPECT_EQ(got, c.want) << c.text;
    else EXPECT_FALSE(got) << c.text << " gave " << *got;
  }
}

TEST(BuyerTextTaxId, CandidatesJoinedUpperCasedAndChecked) {
  const Case cases[] = {
      {"购买方 名称：甲 纳税人识别号：91110108MA01XY5K3P 销售方 纳税人识别号：91310000MA1FL2AB3C", "91110108MA01XY5K3P"},
      // Groups separated by blanks are joined.
      {"纳税人识别号：91 3301 00MA27XY1234\n地址", "91330100MA27XY1234"},
      // Two more digits after a line break make a 20-character identifier.
      {"纳税人识别号：91330100MA27XY1234\n56\n", "91330100MA27XY123456"},
      // Five more make it unacceptable; the later patterns' first matches are the
      // same candidate, and the bare line of the last pattern is not there.
      {"纳税人识别号：91330100MA27XY1234\n56789\n", nullptr},
      {"纳税人识别号：91330100MA27XY1234\n56789\n91330100MA27XY1234\n", "91330100MA27XY1234"},
      {"纳税人识别号：A12345678901234", "A12345678901234"},  // 15: any first character
      // 18 and 20 characters open with a registering authority: 1-9, A, N, Y.
      {"纳税人识别号：812345678901234567", "812345678901234567"},
      {"纳税人识别号：n12345678901234567", "N12345678901234567"},
      {"纳税人识别号：B12345678901234567", nullptr},
      {"纳税人识别号：44030619800101123X02", "44030619800101123X02"},
      {"纳税人识别号：04030619800101123X02", nullptr},
      {"纳税人识别号：y12345678901234567", "Y12345678901234567"},
      {"纳税人识别号：000000000000000", nullptr},
      {"税 号：91110108MA01XY5K3P", "91110108MA01XY5K3P"},
      // The bare-line pattern: upper-case Y only, nothing else on the line.
      {"Y12345678901234567  \n", "Y12345678901234567"},
      {"y12345678901234567\n", nullptr},
      {"Y12345678901234567 x\n", nullptr},
      {"81310115MC1234567Y\n", "81310115MC1234567Y"},
      {"Z12345678901234567\n", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto got = qv::find_text_tax_id(c.text);
    if (c.want) EXPECT_EQ(got, c.want) << c.text;
    else EXPECT_FALSE(got) << c.text << " gave " << *got;
  }
}

TEST(BuyerText, LooksForBothFields) {
  qv::BuyerInfo info = qv::extract_buyer_from_text(
      "购买方信息\n名称：北京某某科技有限公司\n统一社会信用代码/纳税人识别号：91110108MA01XY5K3P\n");
  EXPECT_EQ(info.name, "北京某某科技有限公司");
  EXPECT_EQ(info.tax_id, "91110108MA01XY5K3P");
}

}  // namespace
