/*
 * Tests the JSON serializer: number text for doubles, string escaping, and the output of
 * serialize_invoice_record and the to_json overloads for records, batch results, progress
 * payloads, counts and changelog entries. Output is compared byte for byte, so key order, the
 * absence of spaces and the exact number text are all part of what is tested.
 */
#include "json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using qv::InvoiceRecord;

// write_json_double appends to out, so starting empty yields only the number text.
std::string double_text(double v) {
  std::string out;
  qv::write_json_double(out, v);
  return out;
}

// Doubles use the shortest text that round-trips, and integral values keep ".0" (1200.0, -0.0).
// From 1e16 up the exponent form with "+" is used, while 1e15 and 999999999999999.9 stay plain.
// 0.00001 stays plain but 1e-6 and 1.5e-7 switch to exponents with no zero padding. NaN and both
// infinities are written as null.
TEST(JsonWriter, DoublesInShortestRoundTripForm) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1200.0, "1200.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {100.0, "100.0"},
      {2.0 / 3.0 * 100.0, "66.66666666666666"},
      {1.0 / 3.0 * 100.0, "33.33333333333333"},
      {123.45, "123.45"},
      {0.00012, "0.00012"},
      {0.00001, "0.00001"},
      {1e16, "1e+16"},
      {12345678901234567890.0, "1.2345678901234567e+19"},
      {1e15, "1000000000000000.0"},
      {999999999999999.9, "999999999999999.9"},
      {1.5e-7, "1.5e-7"},
      {1e-6, "1e-6"},
      {-120.5, "-120.5"},
      {-2.5e20, "-2.5e+20"},
      {0.1 + 0.2, "0.30000000000000004"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(double_text(c.value), c.text) << c.text;
}

TEST(JsonWriter, StringEscapes) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"C:\\a\\b.pdf", R"("C:\\a\\b.pdf")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {std::string("a\x01z"), R"("a\u0001z")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x1f\x0b", 2), R"("\u001f\u000b")"},
      {"/x\x7f", "\"/x\x7f\""},
      {"发票 ¥", "\"发票 ¥\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(qv::json_string(c.in), c.out) << c.in;
  EXPECT_EQ(qv::json_string(std::string_view("a\0b", 3)), R"("a\u0000b")");
}

// Every member is written in a fixed order, and unset optionals appear as null rather than being
// left out.
TEST(JsonWriter, InvoiceRecordWritesEveryMemberInOrderWithNulls) {
  InvoiceRecord r;
  r.file_path = "/发票/a.pdf";
  r.file_name = "a.pdf";
  r.error = "未能识别金额";
  r.needs_review = true;
  r.category = "其他";
  std::string out;
  qv::serialize_invoice_record(out, r);
  EXPECT_EQ(out,
            R"({"file_path":"/发票/a.pdf","file_name":"a.pdf","amount":null,"match_type":null,)"
            R"("error":"未能识别金额","needs_review":true,"invoice_number":null,"buyer_name":null,)"
            R"("buyer_tax_id":null,"category":"其他"})");
}

TEST(JsonWriter, BatchResultWithFoldersAndNoSkippedFiles) {
  InvoiceRecord r;
  r.file_path = "/x/a.pdf";
  r.file_name = "a.pdf";
  r.amount = 1200.0;
  r.match_type = "坐标-价税合计行";
  r.invoice_number = "1";
  r.buyer_name = "甲";
  r.buyer_tax_id = "T";
  r.category = "餐饮服务";
  // Aggregate order, matching the JSON: folder_path, folder_name, total_amount, file_count,
  // success_count, failed_count, invoices.
  qv::FolderResult f{"/x", "x", 1200.0, 1, 1, 0, {r}};
  qv::BatchResult b;
  b.root_path = "/x";
  b.folders = {f};
  b.grand_total = 1200.0;
  b.total_files = 1;
  b.total_success = 1;
  // An empty skipped list is still written, as "skipped_files":[] with total_skipped 0.
  EXPECT_EQ(qv::to_json(b),
            R"({"root_path":"/x","folders":[{"folder_path":"/x","folder_name":"x","total_amount":1200.0,)"
            R"("file_count":1,"success_count":1,"failed_count":0,"invoices":[{"file_path":"/x/a.pdf",)"
            R"("file_name":"a.pdf","amount":1200.0,"match_type":"坐标-价税合计行","error":null,)"
            R"("needs_review":false,"invoice_number":"1","buyer_name":"甲","buyer_tax_id":"T",)"
            R"("category":"餐饮服务"}]}],"grand_total":1200.0,"total_files":1,"total_success":1,)"
            R"("total_failed":0,"skipped_files":[],"total_skipped":0})");
}

TEST(JsonWriter, SkippedFilesProgressCountsAndChangelog) {
  qv::BatchResult b;
  b.root_path = "2 个文件";
  // SkippedFile is initialised as name, path, extension; an empty extension is written as "".
  b.skipped_files = {{"README", "/x/README", ""}, {"b.txt", "/x/b.txt", ".txt"}};
  b.total_skipped = 2;
  EXPECT_EQ(qv::to_json(b),
            R"({"root_path":"2 个文件","folders":[],"grand_total":0.0,"total_files":0,"total_success":0,)"
            R"("total_failed":0,"skipped_files":[{"file_name":"README","file_path":"/x/README","extension":""},)"
            R"({"file_name":"b.txt","file_path":"/x/b.txt","extension":".txt"}],"total_skipped":2})");

  // 2/3 * 100 prints as 66.66666666666666, the same shortest form used for amounts.
  EXPECT_EQ(qv::to_json(qv::ProgressPayload{2, 3, "b.pdf", 2.0 / 3.0 * 100.0}),
            R"({"current":2,"total":3,"current_file":"b.pdf","percentage":66.66666666666666})");
  EXPECT_EQ(qv::to_json(std::uint64_t{0}), "0");
  // Counts cover the whole uint64 range, so the maximum prints in full rather than as a rounded
  // double.
  EXPECT_EQ(qv::to_json(std::uint64_t{18446744073709551615u}), "18446744073709551615");

  // A section with no items gives "items":[], and an entry with no sections gives "sections":[].
  std::vector<qv::ChangelogEntry> log = {{"1.6.3", "2024-05-01", {{"Added", {"支持拖拽"}}, {"Fixed", {}}}},
                                         {"1.0.0", "2024-01-01", {}}};
  EXPECT_EQ(qv::to_json(log),
            R"([{"version":"1.6.3","date":"2024-05-01","sections":[{"category":"Added","items":["支持拖拽"]},)"
            R"({"category":"Fixed","items":[]}]},{"version":"1.0.0","date":"2024-01-01","sections":[]}])");
  EXPECT_EQ(qv::to_json(std::vector<qv::ChangelogEntry>{}), "[]");
}

}  // namespace
