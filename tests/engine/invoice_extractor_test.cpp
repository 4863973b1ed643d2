#include "invoice_extractor.h"

#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "unicode_text.h"

namespace {

using qv::TextLine;

using layout_fixture::layout_of;
using layout_fixture::lines;

std::string show(const std::optional<std::string>& n) { return n ? *n : "none"; }

const std::string k20 = "25112000000012345678";

}  // namespace

TEST(NumberInLine, FirstRunOfEightToTwentyDigitsUnlessAllZeros) {
  const std::pair<std::string, std::string> cases[] = {
      {"发票号码：" + k20, k20},
      {"发票代码：044031900111发票号码：12345678", "044031900111"},  // the first run, whatever it is
      {"发票号码：00000000", "none"},
      {"发票号码：00000000 12345678", "none"},  // later runs are not tried
      {"发票号码：1234567", "none"},
      {"发票号码：" + k20 + "12345", k20},  // a longer run gives its first 20
      {"发票号码：１２３４５６７８", "１２３４５６７８"},  // full-width digits answered as written
      {"发票号码：００００００００", "００００００００"},  // only ASCII zeros are a placeholder
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(show(qv::find_number_in_line(line)), expected) << line;
}

TEST(NumberFromLines, LabelLineThenTwoLinesEitherSide) {
  struct Case {
    const char* name;
    std::vector<TextLine> lines;
    std::string expected;
  };
  const Case cases[] = {
      {"on the label line", lines({"发票号码：25112000000012345678"}), k20},
      {"line below the label", lines({"a", "b", "发票号码", "22222222"}), "22222222"},
      {"lines above are tried before the one below", lines({"11111111", "b", "发票号码", "22222222"}), "11111111"},
      {"three lines below is outside", lines({"发票号码", "a", "b", "33333333"}), "none"},
      {"three lines above is outside", lines({"33333333", "a", "b", "发票号码"}), "none"},
      {"zeros on the label line give way to a neighbour", lines({"发票号码00000000", "12345678"}), "12345678"},
      {"a later label line", lines({"发票号码", "a", "b", "c", "d", "发票号码99999999"}), "99999999"},
      {"no label, no layout answer", lines({"12345678"}), "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(show(qv::extract_invoice_number_from_lines(c.lines)), c.expected) << c.name;
}

TEST(NumberFromText, FourPatternsFirstMatchOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"发票号码：" + k20, k20},
      {"发票号码:\u3000\u00a0 12345678", "12345678"},
      {"发票号码：00000000\n金额\nNo. 12345678", "12345678"},  // 1 refused, 2 blocked by 票, 3 answers
      {"发票号码00000000 发票号码12345678", "none"},           // pattern 1's later match is never tried
      {"No.11111111 发票号码22222222", "22222222"},            // pattern order, not text order
      {"号码:87654321", "87654321"},                           // ^ is the start of the text
      {"编 号码：12345678", "12345678"},
      {"发票\n号码12345678", "12345678"},
      {"代号码12345678", "none"},
      {"no:  12345678", "12345678"},
      {"发票号码" + k20 + "12345", k20},
      {"发票号码：１２３４５６７８", "１２３４５６７８"},
      {"开票 " + k20 + " 日期", k20},             // pattern 4: twenty digits between boundaries
      {"发" + k20, "none"},                       // an ideograph is a word character: no boundary
      {"x 1" + k20 + " y", "none"},               // 21 digits
      {"00000000000000000000", "none"},
      {"", "none"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(show(qv::extract_invoice_number_from_text(text)), expected) << text;
}

TEST(NumberFromLayout, LayoutRuleBeforeTextRule) {
  EXPECT_EQ(show(qv::extract_invoice_number_from_layout(layout_of({"发票号码", "87654321"}), "发票号码12345678")),
            "87654321");
  EXPECT_EQ(show(qv::extract_invoice_number_from_layout(qv::PageLayout{}, "发票号码12345678")), "12345678");
  EXPECT_EQ(show(qv::extract_invoice_number("/nonexistent/invoice.pdf", "发票号码12345678")), "12345678");
}
