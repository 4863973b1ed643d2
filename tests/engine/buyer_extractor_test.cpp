#include "buyer_extractor.h"

#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "buyer_railway.h"
#include "invoice_layouts.h"
#include "pdf_fixture.h"

namespace {

using layout_fixture::add_run;
using layout_fixture::framed_page;

// The recogniser over a given first page, counting how often it is read.
struct Outcome {
  qv::BuyerInfo info;
  int layout_reads = 0;
};

Outcome recognise(std::string_view text, std::optional<qv::PageLayout> layout) {
  Outcome r;
  r.info = qv::extract_buyer_with(text, [&]() {
    ++r.layout_reads;
    return layout;
  });
  return r;
}

qv::PageLayout block_page(std::string_view name_line, std::string_view code_line) {
  qv::PageLayout page = framed_page();
  add_run(page, 10, 700, name_line);
  add_run(page, 10, 680, code_line);
  return page;
}

const char* const kCode = "91110108MA01XY5K3P";

TEST(BuyerRailway, LabelsAnswerWithoutReadingThePage) {
  struct Case {
    const char* text;
    const char* name;    // nullptr: absent
    const char* tax_id;  // nullptr: absent
  } cases[] = {
      {"电子客票号:1234\n购买方名称：某某科技有限公司\n统一社会信用代码：91110108MA01XY5K3P\n", "某某科技有限公司",
       kCode},
      // Line breaks between label and suffix belong to the name; only its ends are trimmed.
      {"铁路电子客票\n购买方名称: 某某\n科技有限公司\n", "某某\n科技有限公司", nullptr},
      // No suffix after the name label: only the code.
      {"铁路电子客票\n购买方名称:张三\n统一社会信用代码:91110108MA01XY5K3P", nullptr, kCode},
      // Up to two characters before the code are passed over; three are too many.
      {"铁路电子客票 统一社会信用代码:  91110108MA01XY5K3P", nullptr, kCode},
      {"铁路电子客票 购买方名称:某某有限公司 统一社会信用代码:   91110108MA01XY5K3P", "某某有限公司", nullptr},
      // Lower-case letters come back upper-cased.
      {"铁路电子客票 统一社会信用代码：91110108ma01xy5k3p", nullptr, kCode},
      // The ASCII-colon label is tried first, then the full-width one.
      {"铁路电子客票 统一社会信用代码:9111 统一社会信用代码：91110108MA01XY5K3P", nullptr, kCode},
      // A trade union's code (authority 8).
      {"铁路电子客票 统一社会信用代码：813101150512345678\n", nullptr, "813101150512345678"},
      // Windows inside a longer run are passed over, even where the run goes on
      // beyond the characters the windows are taken from.
      {"铁路电子客票 购买方名称:某某有限公司 统一社会信用代码:\n98765432109876543210", "某某有限公司", nullptr},
      {"铁路电子客票 购买方名称:某某有限公司 统一社会信用代码:  91110108MA01XY5K3P7", "某某有限公司", nullptr},
  };
  // A page whose block would give other answers: it must not be consulted.
  const qv::PageLayout page = block_page("名称：北京甲乙有限公司", "代码：91310000MA1FL2AB3C");
  for (const auto& c : cases) {
    Outcome r = recognise(c.text, page);
    EXPECT_EQ(r.layout_reads, 0) << c.text;
    EXPECT_EQ(r.info.name, c.name ? std::optional<std::string>(c.name) : std::nullopt) << c.text;
    EXPECT_EQ(r.info.tax_id, c.tax_id ? std::optional<std::string>(c.tax_id) : std::nullopt) << c.text;
  }
}

TEST(BuyerRailway, TicketWithoutLabelsIsReadLikeAnInvoice) {
  Outcome r = recognise("电子客票号:1234\n", block_page("名称：北京甲乙有限公司", "代码：91110108MA01XY5K3P"));
  EXPECT_EQ(r.layout_reads, 1);
  EXPECT_EQ(r.info.name, "北京甲乙有限公司");
  EXPECT_EQ(r.info.tax_id, kCode);
  EXPECT_TRUE(qv::is_railway_ticket("铁路电子客票"));
  EXPECT_FALSE(qv::is_railway_ticket("电子客票"));
}

// A ticket bought by a person: nothing follows the credit-code label but the next
// number printed on the ticket.
TEST(BuyerRailway, PersonsTicketGivesNoFragmentOfTheNextNumber) {
  fixture::RailwayTicketSpec spec;
  spec.buyer_name = "张三";
  spec.buyer_credit_code = "";
  fixture::Page page = fixture::railway_ticket_page(spec);
  page.runs.push_back({60, 100, "9876543210987654321012", 9});
  fixture::TempDir dir;
  const auto path = dir / "ticket.pdf";
  fixture::write_pdf(path, {page});
  auto text = qv::extract_pdf_text(path);
  ASSERT_TRUE(text) << text.error;

  qv::BuyerInfo info = qv::extract_buyer(path, *text);
  EXPECT_EQ(info.name, "张三");  // the buyer block's label row
  EXPECT_FALSE(info.tax_id) << *info.tax_id;
}

TEST(BuyerRecogniser, PageFirstThenWholeTextForMissingFields) {
  const std::string text = "名称：上海丙丁有限公司\n纳税人识别号：91310000MA1FL2AB3C\n";
  // Both from the block: the whole text does not override them.
  Outcome both = recognise(text, block_page("名称：北京甲乙有限公司", "代码：91110108MA01XY5K3P"));
  EXPECT_EQ(both.info.name, "北京甲乙有限公司");
  EXPECT_EQ(both.info.tax_id, kCode);
  // Name from the block, tax identifier from the whole text.
  Outcome name_only = recognise(text, block_page("名称：北京甲乙有限公司", "代码：无"));
  EXPECT_EQ(name_only.info.name, "北京甲乙有限公司");
  EXPECT_EQ(name_only.info.tax_id, "91310000MA1FL2AB3C");
  // Tax identifier from the block, name from the whole text.
  Outcome code_only = recognise(text, block_page("开票", "代码：91110108MA01XY5K3P"));
  EXPECT_EQ(code_only.info.name, "上海丙丁有限公司");
  EXPECT_EQ(code_only.info.tax_id, kCode);
  // An unreadable page: the whole text alone.
  Outcome unreadable = recognise(text, std::nullopt);
  EXPECT_EQ(unreadable.layout_reads, 1);
  EXPECT_EQ(unreadable.info.name, "上海丙丁有限公司");
  EXPECT_EQ(unreadable.info.tax_id, "91310000MA1FL2AB3C");
  // Nothing anywhere.
  Outcome none = recognise("发票", framed_page());
  EXPECT_FALSE(none.info.name);
  EXPECT_FALSE(none.info.tax_id);
}

TEST(BuyerRecogniser, ReadsTheBuyerBlockOfARealInvoice) {
  fixture::TempDir dir;
  const auto path = dir / "invoice.pdf";
  fixture::write_pdf(path, {fixture::electronic_invoice_page()});

  // The block alone finds both fields, so the whole text is not what answers.
  auto layout = qv::extract_first_page_chars(path);
  ASSERT_TRUE(layout) << layout.error;
  qv::BuyerInfo by_layout = qv::extract_buyer_by_layout(*layout);
  EXPECT_EQ(by_layout.name, "北京某某科技有限公司");
  EXPECT_EQ(by_layout.tax_id, kCode);

  auto text = qv::extract_pdf_text(path);
  ASSERT_TRUE(text) << text.error;
  qv::BuyerInfo info = qv::extract_buyer(path, *text);
  EXPECT_EQ(info.name, "北京某某科技有限公司");
  EXPECT_EQ(info.tax_id, kCode);

  // A path that cannot be read leaves the whole text to answer.
  qv::BuyerInfo from_text = qv::extract_buyer(dir / "missing.pdf", *text);
  EXPECT_EQ(from_text.name, "北京某某科技有限公司");
  EXPECT_EQ(from_text.tax_id, kCode);
}

}  // namespace

namespace {

// Buyers the company suffixes do not describe, on both invoice layouts, each with a
// company as seller.
TEST(BuyerRecogniser, ReadsBuyersOfEveryKindOnBothLayouts) {
  struct Case {
    const char* name;
    const char* tax_id;       // printed after the buyer's label; may be empty
    const char* want_tax_id;  // nullptr: not checked
  } cases[] = {
      {"个人", "", nullptr},
      {"张三", "", nullptr},
      {"某某大学", "12100000400000624D", "12100000400000624D"},
      // A trade union: authority 8, and the name goes on after 有限公司.
      {"某某（中国）有限公司工会委员会", "813101150512345678", "813101150512345678"},
      {"深圳某某投资合伙企业（有限合伙）", "91440300MA5G12345X", "91440300MA5G12345X"},
      // A sole trader's 20-character taxpayer number, whole.
      {"广州市天河区某某商行", "44030619800101123X02", "44030619800101123X02"},
  };
  fixture::TempDir dir;
  for (const auto& c : cases) {
    fixture::InvoiceSpec electronic;
    electronic.buyer_name = c.name;
    electronic.buyer_tax_id = c.tax_id;
    fixture::OlderInvoiceSpec older;
    older.buyer_name = c.name;
    older.buyer_tax_id = c.tax_id;
    const std::pair<const char*, fixture::Page> layouts[] = {
        {"all-electronic", fixture::electronic_invoice_page(electronic)},
        {"older", fixture::older_invoice_page(older)},
    };
    for (const auto& [layout, page] : layouts) {
      const auto path = dir / "invoice.pdf";
      fixture::write_pdf(path, {page});
      auto text = qv::extract_pdf_text(path);
      ASSERT_TRUE(text) << text.error;
      qv::BuyerInfo info = qv::extract_buyer(path, *text);
      EXPECT_EQ(info.name, c.name) << layout;
      if (c.want_tax_id) {
        EXPECT_EQ(info.tax_id, c.want_tax_id) << layout << " " << c.name;
      }
    }
  }
}

}  // namespace
