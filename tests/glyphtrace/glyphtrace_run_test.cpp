// Runs the real glyphtrace program on generated PDFs and compares everything it
// writes: the whole report (time stamps masked), the texts on standard error and
// the exit code.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "pdf_fixture.h"
#include "run_program.h"

namespace fs = std::filesystem;
using gt_test::mask_timestamps;
using gt_test::run;
using gt_test::RunOptions;

namespace {

// NO_COLOR=1 gives the plain prefix in which the expected reports are written.
const std::map<std::string, std::string> kNoColor{{"NO_COLOR", "1"}};

// A scratch working folder, so relative PDF paths print as given. It holds no PDFium:
// the program finds the one the build placed beside it.
struct WorkDir {
  fixture::TempDir dir;
  // Only cwd and env are set. Passing an env replaces the default map entirely, so a caller that
  // wants colour off has to include NO_COLOR itself, as the time-stamp test does alongside TZ.
  RunOptions options(std::map<std::string, std::string> env = kNoColor) const {
    RunOptions o;
    o.cwd = dir.path;
    o.env = std::move(env);
    return o;
  }
};

std::vector<fixture::Page> layout_pages() {
  using fixture::Page;
  // Exactly 50 characters: the longest line that prints without the "..." marker.
  const std::string fifty = "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghij";
  // Page 1: two characters with equal tops drawn right one first; lines of exactly
  // 50 and 51 characters. Page 2: no text. Page 3: US letter with labels, company
  // names and tax identifiers on both halves.
  Page first;
  // Runs are given as x, y, text and size. 乙 at 300 and 甲 at 100 share y 800, so they become one
  // line that reads 甲乙 and spans 100 to 310 across the 297.5 middle. The line of fifty plus k
  // prints only its first 50 characters followed by "...".
  first.runs = {{300, 800, "乙", 10}, {100, 800, "甲", 10}, {40, 760, fifty, 8}, {40, 740, fifty + "k", 8}};
  // US letter, so the middle is 306 and three quarters of the width is 459. 跨越有限公司 runs from 250
  // to 310: it crosses the middle but ends before 459, so it is tagged 跨越 and joins neither list.
  // The spaces in the last run are whitespace, which character collection drops, so that line
  // reads as one unbroken identifier.
  Page letter{fixture::kLetterWidth, fixture::kLetterHeight,
              {{320, 700, "销售方", 10},
               {20, 680, "购", 10},
               {40, 660, "购买方名称：甲乙有限公司", 10},
               {40, 640, "91110108MA01XY5K3P", 10},
               {330, 620, "丙丁股份公司", 10},
               {400, 600, "Yabcdefg1234567", 10},
               {250, 580, "跨越有限公司", 10},
               {320, 560, "纳税人识别号:91310000MA1FL2AB3C", 10},
               {320, 540, "9131 0000 MA1F L2AB 3C", 10}}};
  // A default Page is 595 x 842 and holds no text, so page 2 prints only the headers.
  return {first, Page{}, letter};
}

const char* const kLayoutReport = R"(T  INFO glyphtrace: === 分析文件: layout.pdf ===

T  INFO glyphtrace: --- 第 1 页 ---
T  INFO glyphtrace: 页面尺寸: 595.00 x 842.00 points

T  INFO glyphtrace: 文本行分析（按从上到下顺序）:
T  INFO glyphtrace: ----------------------------------------------------------------------------------------------------
T  INFO glyphtrace:   1. [跨越  ] x=[ 100.0,  310.0] y= 809.4 | 甲乙
T  INFO glyphtrace:   2. [左侧  ] x=[  40.0,  225.9] y= 767.5 | abcdefghijabcdefghijabcdefghijabcdefghijabcdefghij
T  INFO glyphtrace:   3. [左侧  ] x=[  40.0,  229.9] y= 747.5 | abcdefghijabcdefghijabcdefghijabcdefghijabcdefghij...
T  INFO glyphtrace: 
页面中线 x = 297.5
T  INFO glyphtrace: 
=== 关键信息位置分析 ===
T  INFO glyphtrace: 
左侧区域（x < 297.5）的公司和税号:
T  INFO glyphtrace: 
右侧区域（x >= 297.5）的公司和税号:
T  INFO glyphtrace: 
T  INFO glyphtrace: --- 第 2 页 ---
T  INFO glyphtrace: 页面尺寸: 595.00 x 842.00 points

T  INFO glyphtrace: 文本行分析（按从上到下顺序）:
T  INFO glyphtrace: ----------------------------------------------------------------------------------------------------
T  INFO glyphtrace: 
页面中线 x = 297.5
T  INFO glyphtrace: 
=== 关键信息位置分析 ===
T  INFO glyphtrace: 
左侧区域（x < 297.5）的公司和税号:
T  INFO glyphtrace: 
右侧区域（x >= 297.5）的公司和税号:
T  INFO glyphtrace: 
T  INFO glyphtrace: --- 第 3 页 ---
T  INFO glyphtrace: 页面尺寸: 612.00 x 792.00 points

T  INFO glyphtrace: 文本行分析（按从上到下顺序）:
T  INFO glyphtrace: ----------------------------------------------------------------------------------------------------
T  INFO glyphtrace:   1. [右侧  ] x=[ 320.0,  350.0] y= 709.4 | 销售方 [销售方]
T  INFO glyphtrace:   2. [左侧  ] x=[  20.0,   30.0] y= 689.4 | 购
T  INFO glyphtrace:   3. [左侧  ] x=[  40.0,  160.0] y= 669.4 | 购买方名称：甲乙有限公司 [购买方, 名称, 公司名]
T  INFO glyphtrace:   4. [左侧  ] x=[  40.0,  143.0] y= 649.4 | 91110108MA01XY5K3P [税号值]
T  INFO glyphtrace:   5. [右侧  ] x=[ 330.0,  390.0] y= 629.4 | 丙丁股份公司 [公司名]
T  INFO glyphtrace:   6. [右侧  ] x=[ 400.0,  479.2] y= 609.4 | Yabcdefg1234567
T  INFO glyphtrace:   7. [跨越  ] x=[ 250.0,  310.0] y= 589.4 | 跨越有限公司 [公司名]
T  INFO glyphtrace:   8. [右侧  ] x=[ 320.0,  486.1] y= 569.4 | 纳税人识别号:91310000MA1FL2AB3C [税号, 税号值]
T  INFO glyphtrace:   9. [右侧  ] x=[ 320.0,  433.8] y= 549.4 | 91310000MA1FL2AB3C [税号值]
T  INFO glyphtrace: 
页面中线 x = 306.0
T  INFO glyphtrace: 
=== 关键信息位置分析 ===
T  INFO glyphtrace: 销售方标签位置: x=320.0, y=709.4
T  INFO glyphtrace: 购买方标签位置: x=20.0, y=689.4
T  INFO glyphtrace: 
左侧区域（x < 306.0）的公司和税号:
T  INFO glyphtrace:   公司: 购买方名称：甲乙有限公司 (y=669.4)
T  INFO glyphtrace:   税号: 91110108MA01XY5K3P (y=649.4)
T  INFO glyphtrace: 
右侧区域（x >= 306.0）的公司和税号:
T  INFO glyphtrace:   公司: 丙丁股份公司 (y=629.4)
T  INFO glyphtrace:   税号: Yabcdefg1234567 (y=609.4)
T  INFO glyphtrace:   税号: 91310000MA1FL2AB3C (y=549.4)
T  INFO glyphtrace: 
)";

// The all-electronic invoice: buyer and seller blocks share their baselines, so each
// pair becomes one line that crosses the middle.
const char* const kInvoiceReport = R"(T  INFO glyphtrace: === 分析文件: invoice.pdf ===

T  INFO glyphtrace: --- 第 1 页 ---
T  INFO glyphtrace: 页面尺寸: 640.00 x 400.00 points

T  INFO glyphtrace: 文本行分析（按从上到下顺序）:
T  INFO glyphtrace: ----------------------------------------------------------------------------------------------------
T  INFO glyphtrace:   1. [跨越  ] x=[ 200.0,  408.0] y= 383.0 | 电子发票（增值税专用发票）
T  INFO glyphtrace:   2. [右侧  ] x=[ 430.0,  574.0] y= 374.4 | 发票号码：25112000000012345678 [税号值]
T  INFO glyphtrace:   3. [右侧  ] x=[ 430.0,  541.6] y= 360.4 | 开票日期：2025年11月20日
T  INFO glyphtrace:   4. [跨越  ] x=[  20.0,  487.0] y= 326.4 | 购买方信息名称：北京某某科技有限公司销售方信息名称：上海某某贸易有限公司 [购买方, 销售方, 名称, 公司名]
T  INFO glyphtrace:   5. [跨越  ] x=[  60.0,  575.7] y= 307.5 | 统一社会信用代码/纳税人识别号：91110108MA01XY5K3P统一社会信用代码/纳税人识别号：... [税号, 税号值]
T  INFO glyphtrace:   6. [跨越  ] x=[  30.0,  578.0] y= 270.4 | 项目名称规格型号单位数量单价金额税率/征收率税额 [名称]
T  INFO glyphtrace:   7. [左侧  ] x=[  30.0,  147.9] y= 252.4 | *信息技术服务*软件开发服务
T  INFO glyphtrace:   8. [左侧  ] x=[  30.0,   48.0] y= 208.4 | 合计
T  INFO glyphtrace:   9. [跨越  ] x=[  30.0,  473.1] y= 186.4 | 价税合计（大写）壹仟贰佰圆整（小写）¥1200.00
T  INFO glyphtrace:  10. [左侧  ] x=[  30.0,   48.0] y= 148.4 | 备注
T  INFO glyphtrace:  11. [左侧  ] x=[  30.0,   84.0] y=  48.4 | 开票人：张三
T  INFO glyphtrace: 
页面中线 x = 320.0
T  INFO glyphtrace: 
=== 关键信息位置分析 ===
T  INFO glyphtrace: 购买方标签位置: x=20.0, y=326.4
T  INFO glyphtrace: 销售方标签位置: x=20.0, y=326.4
T  INFO glyphtrace: 
左侧区域（x < 320.0）的公司和税号:
T  INFO glyphtrace: 
右侧区域（x >= 320.0）的公司和税号:
T  INFO glyphtrace:   公司: 购买方信息名称：北京某某科技有限公司销售方信息名称：上海某某贸易有限公司 (y=326.4)
T  INFO glyphtrace: 
)";

// Arguments after the first are ignored.
TEST(GlyphtraceRun, ReportsEveryPageOfALayout) {
  WorkDir work;
  fixture::write_pdf(work.dir / "layout.pdf", layout_pages());
  auto r = run({"layout.pdf", "ignored", "arguments"}, work.options());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(mask_timestamps(r.out), kLayoutReport);
}

TEST(GlyphtraceRun, ReportsAnInvoiceWithBuyerAndSellerBlocks) {
  WorkDir work;
  // The merged buyer and seller line crosses the 320 middle and ends at 487, past 480 (three
  // quarters of 640), so it lands alone in the right list. The credit-code line holds label text
  // and gives no candidate.
  fixture::write_pdf(work.dir / "invoice.pdf", {fixture::electronic_invoice_page()});
  auto r = run({"invoice.pdf"}, work.options());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(mask_timestamps(r.out), kInvoiceReport);
}

// Started from a folder that holds nothing at all, the built program still reads the
// PDF: PDFium lies beside it.
TEST(GlyphtraceRun, ReadsAPdfWhateverFolderItIsStartedFrom) {
  // Two separate folders. The run starts in one that stays empty, and the PDF lives in the other.
  fixture::TempDir empty;
  fixture::TempDir elsewhere;
  const fs::path pdf = elsewhere / "invoice.pdf";
  fixture::write_pdf(pdf, {fixture::electronic_invoice_page()});
  RunOptions options;
  options.cwd = empty.path;
  options.env = kNoColor;
  auto r = run({pdf.string()}, options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  std::string expected = kInvoiceReport;
  const std::string header = "分析文件: invoice.pdf";
  // The header prints the path exactly as given, so the expected report has the absolute path in
  // place of the relative name.
  expected.replace(expected.find(header), header.size(), "分析文件: " + pdf.string());
  EXPECT_EQ(mask_timestamps(r.out), expected);
  // The run creates nothing in its working folder.
  EXPECT_TRUE(fs::is_empty(empty.path));
}

// A PDF without pages gives the analysis header and the blank line that ends it, nothing more.
TEST(GlyphtraceRun, PdfWithoutPagesGivesTheAnalysisHeaderAlone) {
  WorkDir work;
  fixture::write_pdf_without_pages(work.dir / "empty.pdf");
  auto r = run({"empty.pdf"}, work.options());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(mask_timestamps(r.out), "T  INFO glyphtrace: === 分析文件: empty.pdf ===\n\n");
}

TEST(GlyphtraceRun, PrefixIsColouredUnlessNoColorHoldsAValue) {
  WorkDir work;
  fixture::write_pdf_without_pages(work.dir / "empty.pdf");
  const std::string plain = "T  INFO glyphtrace: === 分析文件: empty.pdf ===\n\n";
  // The masked stamp T still sits inside its dim escape pair, because masking replaces only the
  // stamp text.
  const std::string coloured =
      "\x1b[2mT\x1b[0m \x1b[32m INFO\x1b[0m \x1b[2mglyphtrace\x1b[0m\x1b[2m:\x1b[0m === 分析文件: empty.pdf ===\n\n";
  struct Case {
    std::map<std::string, std::string> env;
    std::string expected;
  };
  const Case cases[] = {
      {{}, coloured},
      {{{"NO_COLOR", ""}}, coloured},
      {{{"NO_COLOR", "\xff"}}, coloured},  // not valid text: as if unset
      {{{"NO_COLOR", "0"}}, plain},
      {{{"NO_COLOR", "yes"}}, plain},
  };
  // Each run reuses the same folder and PDF; only the environment changes.
  for (const Case& c : cases) {
    auto r = run({"empty.pdf"}, work.options(c.env));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(mask_timestamps(r.out), c.expected) << (c.env.empty() ? "unset" : c.env.begin()->second);
  }
}

TEST(GlyphtraceRun, TimeStampIsUtcWithMicroseconds) {
  WorkDir work;
  fixture::write_pdf_without_pages(work.dir / "empty.pdf");
  // before and after bracket the run in whole seconds. The captured stamp drops its fraction, so
  // it must fall between them.
  const std::time_t before = std::time(nullptr);
  // A local zone far from UTC must not change the stamp.
  auto r = run({"empty.pdf"}, work.options({{"NO_COLOR", "1"}, {"TZ", "Asia/Shanghai"}}));
  const std::time_t after = std::time(nullptr);
  // Captures year, month, day, hour, minute and second from the start of the first line.
  static const qv::Regex line(
      R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})\.\d{6}Z  INFO glyphtrace: === )");
  auto m = line.captures(r.out);
  ASSERT_TRUE(m.has_value()) << r.out;
  std::tm tm{};
  auto field = [&](int i) { return std::stoi(std::string(m->get(static_cast<std::size_t>(i)))); };
  tm.tm_year = field(1) - 1900;
  tm.tm_mon = field(2) - 1;
  tm.tm_mday = field(3);
  tm.tm_hour = field(4);
  tm.tm_min = field(5);
  tm.tm_sec = field(6);
  // timegm reads the fields as UTC. A stamp written in the Shanghai zone would land eight hours
  // away and fail the bounds.
  const std::time_t stamp = timegm(&tm);
  EXPECT_LE(before, stamp);
  EXPECT_LE(stamp, after);
}

// Control characters in the path are spelled out as \xNN, while the space and the tab stay as they
// are; the leading ./ stays as typed.
TEST(GlyphtraceRun, PathIsPrintedAsGivenWithControlCharactersSpelledOut) {
  WorkDir work;
  const std::string name = "a b\x1b\x07\tc.pdf";
  fixture::write_pdf_without_pages(work.dir / name);
  auto r = run({"./" + name}, work.options());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(mask_timestamps(r.out), "T  INFO glyphtrace: === 分析文件: ./a b\\x1b\\x07\tc.pdf ===\n\n");
}

// Every failure exits with 1 and writes nothing to standard output. With no argument the usage
// line appears, an empty path fails like a missing file, and the last two open errors come from
// PDFium's error kinds.
TEST(GlyphtraceRun, FailuresGoToStandardErrorWithExitCodeOne) {
  WorkDir work;
  fixture::write_not_a_pdf(work.dir / "text.pdf");
  fixture::write_encrypted_pdf(work.dir / "locked.pdf", {fixture::electronic_invoice_page()});
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{}, "用法: glyphtrace <pdf_file>\n"},
      {{""}, "分析失败: PDF打开失败: No such file or directory (os error 2)\n"},
      {{"missing.pdf"}, "分析失败: PDF打开失败: No such file or directory (os error 2)\n"},
      {{"text.pdf"}, "分析失败: PDF打开失败: 格式错误（不是 PDF 格式或文件已损坏）\n"},
      {{"locked.pdf"}, "分析失败: PDF打开失败: 密码错误（需要密码或密码不正确）\n"},
  };
  for (const Case& c : cases) {
    auto r = run(c.args, work.options());
    EXPECT_EQ(r.exit_code, 1) << c.err;
    EXPECT_EQ(r.out, "") << c.err;
    EXPECT_EQ(r.err, c.err);
  }
}

// With standard output broken every report write fails. Each failure adds a diagnostic ending in
// two newlines to standard error, and the run still exits with 0.
TEST(GlyphtraceRun, AFailedReportWriteIsReportedAndTheRunGoesOn) {
  WorkDir work;
  fixture::write_pdf(work.dir / "two.pdf", {fixture::Page{}, fixture::Page{}});
  RunOptions o = work.options();
  o.broken_stdout = true;
  auto r = run({"two.pdf"}, o);
  EXPECT_EQ(r.exit_code, 0);
  const std::string diagnostic = "glyphtrace: 无法写入标准输出: Broken pipe (os error 32)\n\n";
  // One diagnostic per report line: the analysis header and nine lines per empty page.
  std::string expected;
  // 19 writes: the header line, plus nine lines for each of the two empty pages.
  for (int i = 0; i < 1 + 2 * 9; ++i) expected += diagnostic;
  EXPECT_EQ(r.err, expected);
}

}  // namespace
