#include "buyer_extractor.h"

#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "buyer_railway.h"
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
