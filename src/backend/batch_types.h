#pragma once
// The records an analysis hands to the page: folders with their invoices and sums,
// the whole batch, the non-PDF files met on the way, and one progress step.
#include <cstdint>
#include <string>
#include <vector>

#include "invoice_record.h"

namespace qv {

// A regular file met during a scan that is not a PDF and whose name is not hidden.
struct SkippedFile {
  std::string file_name;
  std::string file_path;
  std::string extension;  // with its leading dot; empty when the name has none
};

struct FolderResult {
  std::string folder_path;
  std::string folder_name;
  double total_amount = 0.0;
  std::uint64_t file_count = 0;
  std::uint64_t success_count = 0;
  std::uint64_t failed_count = 0;
  std::vector<InvoiceRecord> invoices;
};

struct BatchResult {
  std::string root_path;
  std::vector<FolderResult> folders;
  double grand_total = 0.0;
  std::uint64_t total_files = 0;
  std::uint64_t total_success = 0;
  std::uint64_t total_failed = 0;
  std::vector<SkippedFile> skipped_files;
  std::uint64_t total_skipped = 0;
};

// The payload of "analysis-progress", sent before PDF number `current` is analysed.
struct ProgressPayload {
  std::uint64_t current = 0;
  std::uint64_t total = 0;
  std::string current_file;
  double percentage = 0.0;
};

}  // namespace qv
