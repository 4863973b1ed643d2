/*
 * Tests the amount extractor from the bottom up. It covers parse_amount on one figure and
 * last_amount_in_line within a line. It covers the layout-line rules, which look for an uppercase
 * amount near a total line before using the total line itself. It also covers the ranked text
 * patterns and the layout and path entry points that fall back to the text. Each check compares
 * amount and rule name together, so a right amount found by the wrong rule still fails.
 */
#include "amount_extractor.h"

#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "unicode_text.h"

namespace {

using qv::AmountMatch;
using qv::TextLine;

using layout_fixture::layout_of;
using layout_fixture::lines;

// Renders a match as its amount and rule name, or "none", so absent and present results compare as
// one string.
std::string show(const std::optional<AmountMatch>& m) {
  return m ? std::to_string(m->amount) + " " + m->match_type : "none";
}

// Uses the same std::to_string formatting as the match form, so both sides of a comparison round
// identically.
std::string show(double v, const char* type) { return std::to_string(v) + " " + type; }

}  // namespace

TEST(ParseAmount, AcceptsPlainAsciiDecimalsStrictlyInsideTheLimit) {
  // Accepted values lie strictly between zero and one million: 0.01 and 999999.99 pass, while 0
  // and 1000000.00 are refused. Thousands commas are allowed, but a figure of commas alone is not.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"1,234.50", 1234.5},  {"100", 100.0},        {"5.", 5.0},      {".5", 0.5},
      {"999999.99", 999999.99}, {"0.01", 0.01},
      {"0.00", std::nullopt},   {"0", std::nullopt}, {"1000000.00", std::nullopt}, {"1,000,000", std::nullopt},
      {",,", std::nullopt},     {".", std::nullopt}, {"1.2.3", std::nullopt},
      {"１２３.００", std::nullopt},  // full-width digits: \d admits them, the number does not read
      {"١٢٣", std::nullopt},         // Arabic-Indic digits likewise
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(qv::parse_amount(text), expected) << text;
}

TEST(LastAmountInLine, TakesTheLastAcceptedTwoDecimalFigure) {
  // A refused figure is skipped rather than ending the search. In "¥１２３.００¥5.00" the full-width
  // figure is passed over and 5.00 is taken.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"价税合计¥1,234.50¥88.00", 88.0},
      {"合计¥100.00¥1,000,000.00", 100.0},  // a refused figure keeps the one before it
      {"¥0.00", std::nullopt},
      {"¥１２３.００", std::nullopt},
      {"¥１２３.００¥5.00", 5.0},
      {"价税合计¥100", std::nullopt},  // no two decimals
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(qv::last_amount_in_line(text), expected) << text;
}

TEST(AmountFromLines, UppercaseAmountNearATotalLineThenTheTotalLine) {
  const char* upper = "坐标-大写金额行";
  const char* total = "坐标-价税合计行";
  struct Case {
    const char* name;
    std::vector<TextLine> lines;
    std::string expected;
  };
  // A total line opens a window reaching three lines each way, read top to bottom. In the
  // ascending case the marker sits at index 3, so the window starts at index 0 and finds 200
  // before 100. An uppercase line four lines away falls outside the window, and the total-line
  // rule answers instead.
  const Case cases[] = {
      {"uppercase and figure on the total line", lines({"价税合计（大写）壹佰圆整（小写）¥100.00"}), show(100, upper)},
      {"uppercase with its figure on the line below",
       lines({"价税合计（大写）", "壹佰圆整¥100.00"}), show(100, upper)},
      {"figure right after the uppercase wins over the line's last figure",
       lines({"价税合计壹佰圆整¥100¥5.00"}), show(100, upper)},
      {"refused figure after the uppercase falls back to the line's last",
       lines({"价税合计（大写）壹佰万圆整¥1000000.00¥99.00"}), show(99, upper)},
      {"a single digit after the uppercase is no figure; the next line answers",
       lines({"价税合计", "壹圆整¥1", "贰圆整¥2.00"}), show(2, upper)},
      {"window starts three lines above, ascending",
       lines({"贰佰圆整¥200.00", "x", "y", "（小写）", "壹佰圆整¥100.00"}), show(200, upper)},
      {"ASCII-bracket marker opens a window too", lines({"(小写)", "a", "b", "叁圆整¥3.00"}), show(3, upper)},
      {"four lines away is outside the window: total line rule",
       lines({"价税合计¥1,234.50¥88.00", "a", "b", "c", "壹佰圆整¥100.00"}), show(88, total)},
      {"every total line's window is tried before the total-line rule",
       lines({"价税合计¥10.00", "a", "b", "c", "d", "(小写)", "贰拾圆整¥20.00"}), show(20, upper)},
      {"an uppercase line without a total line is ignored", lines({"壹佰圆整¥100.00"}), "none"},
      {"total rule needs the label itself, not (小写)", lines({"（小写）¥50.00"}), "none"},
      {"no lines", {}, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(show(qv::extract_amount_from_lines(c.lines)), c.expected) << c.name;
}

TEST(AmountFromText, RankedPatternsFirstMatchOnly) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // Patterns are tried in rank order and only the first match of each is read. A refused figure
  // moves on to the next pattern, not to the next match, which is why a refused first ¥ figure
  // gives none.
  const Case cases[] = {
      {"uppercase followed by the sign", "壹佰圆整 ¥100.00", show(100, "大写金额后小写")},
      {"bracket words between uppercase and sign", "价税合计(大写)壹佰圆整(小写)¥100", show(100, "价税合计(大写)后小写")},
      {"the misprinted (写) label", "价税合计（写）叁拾圆（小写）¥30.5", show(30.5, "价税合计(写)后小写")},
      {"(小写) label", "（小写）：¥66.00", show(66, "小写金额")},
      {"价税合计 with colon", "价税合计：77.00", show(77, "价税合计")},
      {"金额合计 label", "金额合计：¥ 12.3", show(12.3, "合计金额")},
      {"小写 with colon", "小写:¥55", show(55, "小写金额")},
      {"currency sign", "票价 ￥553.00", show(553, "货币符号后金额")},
      {"label before sign although the sign comes first", "¥5.00 总金额 30.00", show(30, "合计金额")},
      {"refused first match moves to the next pattern",
       "壹佰万圆整¥1000000 价税合计(大写)叁圆(小写)¥3.00", show(3, "价税合计(大写)后小写")},
      {"a match may run across lines", "价税合计（大写）\n壹佰圆整\n（小写）\n¥\n100.00", show(100, "价税合计(大写)后小写")},
      {"only the first sign is taken", "¥9,999,999.00 ¥50.00", "none"},
      {"full-width digits match \\d and are refused", "¥１２３.００ ¥50.00", "none"},
      {"Unicode white space after labels", "金额合计：\u00a0¥\u0085\u3000 12.3", show(12.3, "合计金额")},
      {"nothing", "发票", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(show(qv::extract_amount_from_text(c.text)), c.expected) << c.name;
}

TEST(AmountFromLayout, LinesOfTheLayoutFirstThenTheText) {
  // The layout's lines win when they yield an amount. A layout with no match, or an empty one,
  // leaves the text rules to answer.
  auto by_layout = qv::extract_amount_from_layout(
      layout_of({"发票号码12345678", "价税合计（大写）", "壹佰圆整¥100.00"}), "金额合计：¥ 12.3");
  EXPECT_EQ(show(by_layout), show(100, "坐标-大写金额行"));
  auto by_text = qv::extract_amount_from_layout(layout_of({"发票"}), "金额合计：¥ 12.3");
  EXPECT_EQ(show(by_text), show(12.3, "合计金额"));
  auto empty = qv::extract_amount_from_layout(qv::PageLayout{}, "金额合计：¥ 12.3");
  EXPECT_EQ(show(empty), show(12.3, "合计金额"));
}

TEST(AmountFromPath, UnreadableFirstPageLeavesTheTextRule) {
  // A path that cannot be opened gives no layout, so the text rule alone decides.
  auto m = qv::extract_amount("/nonexistent/invoice.pdf", "价税合计：77.00");
  EXPECT_EQ(show(m), show(77, "价税合计"));
}
