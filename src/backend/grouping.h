#pragma once
// Turning the records of a batch, filed by folder key, into the command's answer:
// one folder result per key with its sums and counts, sorted by folder name, and the
// totals of the whole batch.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "batch_types.h"
#include "invoice_record.h"

namespace qv {

// Folder key -> records in filing order. Keys are exact texts: two texts naming
// one folder are two keys. Entries come out in the order their keys were first filed.
struct FolderGroups {
  std::vector<std::pair<std::string, std::vector<InvoiceRecord>>> entries;
  std::unordered_map<std::string, std::size_t> index;
};

void file_record(FolderGroups& groups, const std::string& key, InvoiceRecord record);

FolderResult build_folder_result(std::string key, std::vector<InvoiceRecord> records);
std::vector<FolderResult> collect_folder_results(FolderGroups groups);
// Folders sorted by name (byte order, stable), sums starting from zero.
BatchResult build_batch_result(FolderGroups groups, std::string root_label, std::vector<SkippedFile> skipped);

}  // namespace qv
