/*
 * Files records under folder keys, folds each group into a FolderResult, then folds the groups
 * into one sorted BatchResult. file_record keeps an index from key to position, so each key owns
 * one slot in entries, in first-filed order. build_batch_result consumes the groups, sorts the
 * folders by name and adds up the batch totals from the per-folder figures.
 */
#include "grouping.h"

#include <algorithm>

#include "path_text.h"
#include "unicode_text.h"

namespace qv {

void file_record(FolderGroups& groups, const std::string& key, InvoiceRecord record) {
  // try_emplace with the current size gives a new key the next slot and leaves an existing key's
  // slot untouched.
  auto [it, inserted] = groups.index.try_emplace(key, groups.entries.size());
  if (inserted) groups.entries.emplace_back(key, std::vector<InvoiceRecord>{});
  groups.entries[it->second].second.push_back(std::move(record));
}

FolderResult build_folder_result(std::string key, std::vector<InvoiceRecord> records) {
  FolderResult f;
  const auto name = path_file_name(key);
  // The name falls back to the full key when path_file_name finds no last component.
  f.folder_name = name ? lossy_utf8(*name) : key;
  f.file_count = records.size();
  for (const InvoiceRecord& r : records) {
    // A record counts as a success exactly when it has an amount. For example, amounts 10.5, none
    // and 2 give success 2, failed 1 and total 12.5.
    if (r.amount) {
      ++f.success_count;
      f.total_amount += *r.amount;
    }
  }
  f.failed_count = f.file_count - f.success_count;
  // The key is moved only after its name has been derived from it.
  f.folder_path = std::move(key);
  f.invoices = std::move(records);
  return f;
}

std::vector<FolderResult> collect_folder_results(FolderGroups groups) {
  std::vector<FolderResult> out;
  out.reserve(groups.entries.size());
  for (auto& [key, records] : groups.entries) {
    out.push_back(build_folder_result(std::move(key), std::move(records)));
  }
  return out;
}

BatchResult build_batch_result(FolderGroups groups, std::string root_label, std::vector<SkippedFile> skipped) {
  BatchResult b;
  b.folders = collect_folder_results(std::move(groups));
  // std::string compares bytes as unsigned char: UTF-8 byte order is code-point order.
  std::stable_sort(b.folders.begin(), b.folders.end(),
                   [](const FolderResult& x, const FolderResult& y) { return x.folder_name < y.folder_name; });
  // Totals are summed after sorting, so the floating-point additions follow folder-name order.
  for (const FolderResult& f : b.folders) {
    b.grand_total += f.total_amount;
    b.total_files += f.file_count;
    b.total_success += f.success_count;
    b.total_failed += f.failed_count;
  }
  b.root_path = std::move(root_label);
  b.total_skipped = skipped.size();
  b.skipped_files = std::move(skipped);
  return b;
}

}  // namespace qv
