// End to end: real PDFs made by the fixture API, through the whole analysis.
#include "analyze_pdf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "invoice_layouts.h"
#include "pdf_fixture.h"

namespace fs = std::filesystem;
using qv::InvoiceRecord;

namespace {

// Quotes present strings so an empty value differs visibly from an absent one.
std::string opt(const std::optional<std::string>& v) { return v ? '"' + *v + '"' : "absent"; }

std::string opt(const std::optional<double>& v) {
  if (!v) return "absent";
  char buf[64];
  // %.17g prints enough digits to tell any two distinct doubles apart, so a near-miss amount shows
  // in the diff.
  std::snprintf(buf, sizeof buf, "%.17g", *v);
  return buf;
}

// Every field, one per line, so a mismatch shows exactly which field differs.
std::string describe(const InvoiceRecord& r) {
  std::ostringstream out;
  out << "file_path: " << r.file_path << "\nfile_name: " << r.file_name << "\namount: " << opt(r.amount)
      << "\nmatch_type: " << opt(r.match_type) << "\nerror: " << opt(r.error)
      << "\nneeds_review: " << (r.needs_review ? "true" : "false") << "\ninvoice_number: " << opt(r.invoice_number)
      << "\nbuyer_name: " << opt(r.buyer_name) << "\nbuyer_tax_id: " << opt(r.buyer_tax_id)
      << "\ncategory: " << opt(r.category) << "\n";
  return out.str();
}

// Builds the expected record for a file that could not be read. Only path, name and error are set,
// the review flag is raised, and every extracted field stays absent.
InvoiceRecord unread(const fs::path& path, const std::string& name, const std::string& error) {
  InvoiceRecord r;
  r.file_path = path.string();
  r.file_name = name;
  r.error = error;
  r.needs_review = true;
  return r;
}

// Set in the child process of the PDFium-missing test: the PDF it analyses.
constexpr const char* kChildPdfVariable = "QV_ANALYZE_WITHOUT_PDFIUM_PDF";

}  // namespace

TEST(AnalyzePdf, CurrentElectronicLayout) {
  fixture::TempDir dir;
  fs::path path = dir / "25112000000012345678.pdf";
  fixture::write_pdf(path, {fixture::electronic_invoice_page()});

  InvoiceRecord expected;
  expected.file_path = path.string();
  expected.file_name = "报销/发票一.pdf";  // stored as handed in, not taken from the path
  expected.amount = 1200.0;
  expected.match_type = "坐标-大写金额行";
  expected.invoice_number = "25112000000012345678";
  expected.buyer_name = "北京某某科技有限公司";
  expected.buyer_tax_id = "91110108MA01XY5K3P";
  expected.category = "信息技术服务";
  EXPECT_EQ(describe(qv::analyze_pdf(path, "报销/发票一.pdf")), describe(expected));
}

TEST(AnalyzePdf, OlderLayoutWithInvoiceCodeAndCipherArea) {
  fixture::TempDir dir;
  fs::path path = dir / "older.pdf";
  fixture::write_pdf(path, {fixture::older_invoice_page()});

  InvoiceRecord expected;
  expected.file_path = path.string();
  expected.file_name = "older.pdf";
  expected.amount = 100.0;
  expected.match_type = "坐标-大写金额行";
  expected.invoice_number = "12345678";
  expected.buyer_name = "广州某某餐饮管理有限公司";
  expected.buyer_tax_id = "91440101MA5C7XKX1X";
  expected.category = "餐饮服务";
  EXPECT_EQ(describe(qv::analyze_pdf(path, "older.pdf")), describe(expected));
}

TEST(AnalyzePdf, RailwayETicket) {
  fixture::TempDir dir;
  fs::path path = dir / "ticket.pdf";
  fixture::write_pdf(path, {fixture::railway_ticket_page()});

  InvoiceRecord expected;
  expected.file_path = path.string();
  expected.file_name = "ticket.pdf";
  expected.amount = 553.0;
  expected.match_type = "货币符号后金额";  // no total line: the fare after ￥ in the text
  expected.invoice_number = "25119110000012345678";
  expected.buyer_name = "某某科技有限公司";
  expected.buyer_tax_id = "91110108MA01XY5K3P";
  expected.category = "铁路客运";
  EXPECT_EQ(describe(qv::analyze_pdf(path, "ticket.pdf")), describe(expected));
}

TEST(AnalyzePdf, PageWithoutTextLayerNeedsReviewButHasACategory) {
  fixture::TempDir dir;
  fs::path path = dir / "scan.pdf";
  fixture::write_pdf(path, {fixture::Page{}});

  InvoiceRecord expected;
  expected.file_path = path.string();
  expected.file_name = "scan.pdf";
  expected.error = "未能识别金额";
  // No text means no amount, hence the error and the review flag, yet the category still falls
  // back to 其他 rather than staying absent.
  expected.needs_review = true;
  expected.category = "其他";
  EXPECT_EQ(describe(qv::analyze_pdf(path, "scan.pdf")), describe(expected));
}

TEST(AnalyzePdf, OnlyTheAmountDecidesTheReviewFlag) {
  fixture::TempDir dir;
  fs::path path = dir / "bare.pdf";
  // A page holding only a total line with a figure gives no number, buyer or tax id. needs_review
  // stays false because an amount was found.
  fixture::write_pdf(path, {fixture::Page{595, 842, {{50, 700, "价税合计（小写）¥50.00"}}}});

  InvoiceRecord expected;
  expected.file_path = path.string();
  expected.file_name = "bare.pdf";
  expected.amount = 50.0;
  // No uppercase amount is present, so the total-line rule is the one that matches.
  expected.match_type = "坐标-价税合计行";
  expected.category = "其他";
  EXPECT_EQ(describe(qv::analyze_pdf(path, "bare.pdf")), describe(expected));
}

TEST(AnalyzePdf, CorruptFileCarriesTheOpenError) {
  fixture::TempDir dir;
  fs::path path = dir / "corrupt.pdf";
  // A header and a half-written object with garbage bytes, so the record carries the open error
  // with the manual-handling suffix.
  std::ofstream(path, std::ios::binary) << "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R\n\x01\x02garbage";
  EXPECT_EQ(describe(qv::analyze_pdf(path, "corrupt.pdf")),
            describe(unread(path, "corrupt.pdf", "PDF打开失败: 格式错误 (format) (建议手动处理)")));
}

TEST(AnalyzePdf, PathThatIsNotUnicodeIsStoredLossily) {
  fixture::TempDir dir;
  // Byte 0xFF cannot start a UTF-8 sequence, so the stored path replaces it with U+FFFD, encoded
  // as EF BF BD.
  fs::path path = dir / std::string("bad\xff.pdf");
  auto record = qv::analyze_pdf(path, "bad.pdf");
  EXPECT_EQ(record.file_path, (dir.path / "bad\xEF\xBF\xBD.pdf").string());
  ASSERT_TRUE(record.error.has_value());
  // rfind at position 0 checks only that the error begins with the open-failure prefix.
  EXPECT_EQ(record.error->rfind("PDF打开失败: ", 0), 0u) << *record.error;
  // Unlike a readable page without text, a failed open leaves the category absent.
  EXPECT_FALSE(record.category.has_value());
}

// Without PDFium the text layer cannot be read: the record carries the load error.
// The library is looked up beside the executable and in the working directory, so
// the check runs in a copy of this test binary inside an empty scratch folder.
TEST(AnalyzePdf, WithoutPdfiumTheRecordCarriesTheLoadError) {
  // Only the child run has the variable set. It analyses the given PDF and returns, so the
  // parent's setup never runs again.
  if (const char* pdf = std::getenv(kChildPdfVariable)) {
    fs::path path = pdf;
    EXPECT_EQ(describe(qv::analyze_pdf(path, "a.pdf")),
              describe(unread(path, "a.pdf",
                              "无法加载 PDFium 库: libpdfium.so: cannot open shared object file: No such file or "
                              "directory。请确保 PDFium 库已正确安装。 (建议手动处理)")));
    return;
  }
  fixture::TempDir dir;
  fs::path work = dir / "work";
  fs::create_directories(work);
  // /proc/self/exe is the running test binary. Copying it into an empty folder keeps any library
  // beside the original out of its search.
  fs::copy_file("/proc/self/exe", work / "analyze_pdf_test");
  fs::path pdf = dir / "a.pdf";
  fixture::write_pdf(pdf, {fixture::electronic_invoice_page()});
  fs::path log = dir / "child.log";
  // LD_LIBRARY_PATH is removed so the child cannot reach the library through it. The filter runs
  // only this test, which then takes the child branch above. All output goes to a log for the
  // parent to read back.
  const std::string command = "cd '" + work.string() + "' && env -u LD_LIBRARY_PATH " + kChildPdfVariable + "='" +
                              pdf.string() + "' ./analyze_pdf_test --gtest_filter=" +
                              "AnalyzePdf.WithoutPdfiumTheRecordCarriesTheLoadError > '" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The child's full log is attached to the failure message, so a failing child can be diagnosed
  // from the parent's report.
  EXPECT_EQ(status, 0) << output;
  // The pass line is checked as well, since googletest also exits with zero when the filter
  // matches no test.
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}
