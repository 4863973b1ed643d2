/*
 * Checks the PDF text reader and the first-page layout reader against PDFs written into a scratch
 * directory by the fixture. The text reader joins every page's text, ending each page with one
 * line feed, while the layout reader looks at page one only, drops white space and gives each
 * character a box. A failure comes back as an error string whose prefix names the failing step and
 * whose body carries the underlying cause. Several threads calling both readers at once must all
 * succeed.
 */
#include "pdf_processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "pdf_fixture.h"

using fixture::Page;
using fixture::TempDir;

namespace {

// Linear scan over the extracted characters; true as soon as one character's text equals `t`
// exactly.
bool has_char(const qv::PageLayout& l, const std::string& t) {
  for (const auto& c : l.chars)
    if (c.text == t) return true;
  return false;
}

}  // namespace

TEST(PdfText, PagesAreJoinedWithOneLineFeedEach) {
  TempDir dir;
  auto path = dir / "three.pdf";
  // The middle page is empty, yet it still adds its own line feed: "A\n" + "\n" + "B\n" gives
  // "A\n\nB\n".
  fixture::write_pdf(path, {Page{595, 842, {{100, 700, "A"}}}, Page{}, Page{595, 842, {{100, 700, "B"}}}});
  auto text = qv::extract_pdf_text(path);
  ASSERT_TRUE(text) << text.error;
  EXPECT_EQ(*text, "A\n\nB\n");
}

TEST(PdfText, ChineseTextComesBackAsUtf8) {
  TempDir dir;
  auto path = dir / "cn.pdf";
  fixture::write_pdf(path, {Page{595, 842, {{50, 700, "价税合计（小写）¥1200.00"}}}});
  auto text = qv::extract_pdf_text(path);
  ASSERT_TRUE(text) << text.error;
  EXPECT_EQ(*text, "价税合计（小写）¥1200.00\n");
}

TEST(PdfText, BadInputGetsItsErrorText) {
  TempDir dir;
  fixture::write_not_a_pdf(dir / "plain.pdf");
  fixture::write_encrypted_pdf(dir / "locked.pdf", {Page{595, 842, {{50, 700, "secret"}}}});
  fixture::write_pdf_without_pages(dir / "empty.pdf");

  // An empty `text_prefix` marks the file whose text read succeeds: with no pages there is nothing
  // to join, so the text is empty, while the layout read still fails at fetching page one.
  struct Case { std::string file; std::string text_prefix; std::string layout_prefix; std::string cause; };
  const Case cases[] = {
      {"missing.pdf", "PDF打开失败: ", "PDF打开失败: ", "No such file"},
      {"plain.pdf", "PDF打开失败: ", "PDF打开失败: ", "format"},
      {"locked.pdf", "PDF打开失败: ", "PDF打开失败: ", "password"},
      {"empty.pdf", "", "获取第一页失败: ", "out of range"},
  };
  for (const auto& c : cases) {
    auto text = qv::extract_pdf_text(dir / c.file);
    auto layout = qv::extract_first_page_chars(dir / c.file);
    if (c.text_prefix.empty()) {
      ASSERT_TRUE(text) << c.file << ": " << text.error;
      EXPECT_EQ(*text, "");
    } else {
      ASSERT_FALSE(text) << c.file;
      // `rfind(prefix, 0) == 0` holds only when the error string starts with the prefix.
      EXPECT_EQ(text.error.rfind(c.text_prefix, 0), 0u) << text.error;
      EXPECT_NE(text.error.find(c.cause), std::string::npos) << text.error;
    }
    ASSERT_FALSE(layout) << c.file;
    EXPECT_EQ(layout.error.rfind(c.layout_prefix, 0), 0u) << layout.error;
    EXPECT_NE(layout.error.find(c.cause), std::string::npos) << layout.error;
  }
}

TEST(PdfLayout, FirstPageCharactersWithBoxesAndNoWhitespace) {
  TempDir dir;
  auto path = dir / "chars.pdf";
  // Of the six code points, only four survive, because the ASCII space and U+3000 are dropped; the
  // second page's Z must not appear, since only page one is read.
  fixture::write_pdf(path, {Page{600, 400, {{100, 300, "发票 A\u3000B", 20}}}, Page{600, 400, {{10, 10, "Z"}}}});
  auto layout = qv::extract_first_page_chars(path);
  ASSERT_TRUE(layout) << layout.error;
  EXPECT_FLOAT_EQ(layout->page_width, 600);
  EXPECT_FLOAT_EQ(layout->page_height, 400);
  ASSERT_EQ(layout->chars.size(), 4u);
  EXPECT_EQ(layout->chars[0].text, "发");
  EXPECT_EQ(layout->chars[1].text, "票");
  EXPECT_EQ(layout->chars[2].text, "A");
  EXPECT_EQ(layout->chars[3].text, "B");
  EXPECT_FALSE(has_char(*layout, "Z"));
  const auto& fa = layout->chars[0];
  // The box's left edge may sit up to 2 points from the run's starting x of 100.
  EXPECT_NEAR(fa.left, 100, 2);
  EXPECT_GT(fa.top, 300);       // the box rises above the baseline
  EXPECT_LT(fa.top, 300 + 25);
  EXPECT_GT(fa.width, 10);
  EXPECT_GT(fa.height, 10);
  EXPECT_LT(layout->chars[0].left, layout->chars[1].left);
}

TEST(PdfLayout, PageOfOnlySpacesHasNoCharacters) {
  TempDir dir;
  auto path = dir / "blank.pdf";
  fixture::write_pdf(path, {Page{300, 200, {{10, 100, " \u3000  "}}}});
  auto layout = qv::extract_first_page_chars(path);
  ASSERT_TRUE(layout) << layout.error;
  EXPECT_TRUE(layout->chars.empty());
  EXPECT_FLOAT_EQ(layout->page_width, 300);
}

TEST(PdfText, ConcurrentReadersAreSerialisedAndBothSucceed) {
  TempDir dir;
  auto path = dir / "one.pdf";
  fixture::write_pdf(path, {fixture::electronic_invoice_page()});
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 5; ++i) {
        // `ok` counts only the iterations where both readers succeed, so 4 threads times 5
        // iterations must reach 20.
        if (qv::extract_pdf_text(path) && qv::extract_first_page_chars(path)) ++ok;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), 20);
}
