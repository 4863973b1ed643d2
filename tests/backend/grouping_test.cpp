/*
 * Tests grouping of invoice records into folder results. file_record adds a record to a
 * FolderGroups under a folder key. build_batch_result then turns the groups and the skipped files
 * into a BatchResult with per-folder and overall totals. Folders come out sorted by name, and
 * records within a folder keep their filing order.
 */
#include "grouping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// A missing amount also sets the error text and needs_review, the way a failed recognition leaves
// a record.
qv::InvoiceRecord record(const std::string& name, std::optional<double> amount) {
  qv::InvoiceRecord r;
  r.file_path = "/x/" + name;
  r.file_name = name;
  r.amount = amount;
  if (!amount) {
    r.error = "未能识别金额";
    r.needs_review = true;
  }
  return r;
}

std::vector<std::string> folder_names(const qv::BatchResult& b) {
  std::vector<std::string> out;
  for (const auto& f : b.folders) out.push_back(f.folder_name);
  return out;
}

// Names compare as raw bytes. Digits come before letters, and uppercase before lowercase. "10月"
// sorts before "9月" because '1' < '9'. UTF-8 CJK names sort after ASCII because their lead bytes
// are 0xE0 or above. An empty key gives an empty name, which sorts first.
TEST(Grouping, FoldersSortByNameBytes) {
  const struct {
    std::vector<std::string> keys;
    std::vector<std::string> names;
  } cases[] = {
      {{"/d/2024", "/d/2023"}, {"2023", "2024"}},
      {{"/d/9月", "/d/10月"}, {"10月", "9月"}},
      {{"/d/a", "/d/A"}, {"A", "a"}},
      {{"/d/发票", "/d/z", "/d/1"}, {"1", "z", "发票"}},
      {{"/d/发票2", "/d/发票"}, {"发票", "发票2"}},
      {{"/d/x", ""}, {"", "x"}},
  };
  for (const auto& c : cases) {
    qv::FolderGroups g;
    for (const auto& k : c.keys) qv::file_record(g, k, record("a.pdf", 1.0));
    EXPECT_EQ(folder_names(qv::build_batch_result(std::move(g), "root", {})), c.names) << c.keys[0];
  }
}

// The name is the last path component, ignoring a trailing slash. When there is no such component,
// as for "/", "" and "/d/..", the whole key is used.
TEST(Grouping, FolderNameIsLastComponentOrWholeKey) {
  const struct {
    const char* key;
    const char* name;
  } cases[] = {{"/d/发票", "发票"}, {"/d/发票/", "发票"}, {"/", "/"}, {"", ""}, {"/d/..", "/d/.."}, {"未知文件夹", "未知文件夹"}};
  for (const auto& c : cases) EXPECT_EQ(qv::build_folder_result(c.key, {}).folder_name, c.name) << c.key;
}

TEST(Grouping, SumsCountsAndFilingOrder) {
  qv::FolderGroups g;
  qv::file_record(g, "/d/一月", record("a.pdf", 100.5));
  qv::file_record(g, "/d/二月", record("x.pdf", std::nullopt));
  qv::file_record(g, "/d/一月", record("b.pdf", std::nullopt));
  qv::file_record(g, "/d/一月", record("c.pdf", 20.0));
  qv::file_record(g, "/e/一月", record("d.pdf", 1.25));
  // Worked totals: /d/一月 sums 100.5 + 20.0 = 120.5, with b.pdf counted as failed. The grand total
  // adds 1.25 from /e/一月 and nothing from 二月, giving 121.75.
  const qv::BatchResult b = qv::build_batch_result(std::move(g), "/d", {{"r.txt", "/d/r.txt", ".txt"}});

  ASSERT_EQ(b.folders.size(), 3u);
  // Equal names keep the order in which their keys were first filed.
  const qv::FolderResult& jan = b.folders[0];
  EXPECT_EQ(jan.folder_path, "/d/一月");
  EXPECT_EQ(jan.total_amount, 120.5);
  EXPECT_EQ(jan.file_count, 3u);
  EXPECT_EQ(jan.success_count, 2u);
  EXPECT_EQ(jan.failed_count, 1u);
  ASSERT_EQ(jan.invoices.size(), 3u);
  EXPECT_EQ(jan.invoices[0].file_name, "a.pdf");
  EXPECT_EQ(jan.invoices[1].file_name, "b.pdf");
  EXPECT_EQ(jan.invoices[2].file_name, "c.pdf");
  EXPECT_EQ(b.folders[1].folder_path, "/e/一月");

  const qv::FolderResult& feb = b.folders[2];
  EXPECT_EQ(feb.folder_name, "二月");
  // A folder whose only record failed totals 0.0 and counts that record only as failed.
  EXPECT_EQ(feb.total_amount, 0.0);
  EXPECT_EQ(feb.success_count, 0u);
  EXPECT_EQ(feb.failed_count, 1u);

  EXPECT_EQ(b.root_path, "/d");
  EXPECT_EQ(b.grand_total, 121.75);
  // total_files counts all five records. The skipped r.txt is counted separately, in
  // total_skipped.
  EXPECT_EQ(b.total_files, 5u);
  EXPECT_EQ(b.total_success, 3u);
  EXPECT_EQ(b.total_failed, 2u);
  EXPECT_EQ(b.total_skipped, 1u);
  ASSERT_EQ(b.skipped_files.size(), 1u);
  EXPECT_EQ(b.skipped_files[0].file_name, "r.txt");
}

TEST(Grouping, ABatchWithoutAmountsTotalsZero) {
  qv::FolderGroups g;
  qv::file_record(g, "/d", record("a.pdf", std::nullopt));
  const qv::BatchResult b = qv::build_batch_result(std::move(g), "/d", {});
  EXPECT_EQ(b.grand_total, 0.0);
  // The zero must be +0.0, because the JSON writer prints negative zero as "-0.0".
  EXPECT_FALSE(std::signbit(b.grand_total));
  EXPECT_EQ(b.total_failed, 1u);
  EXPECT_TRUE(b.skipped_files.empty());
  EXPECT_EQ(b.total_skipped, 0u);
}

}  // namespace
