/*
 * Analyses every PDF under a root: walks the tree, keeps the PDFs, and builds one item per file
 * with its folder key. The items then run in order, each announced by a progress event before its
 * analysis, and the records are filed into folder groups. Files the walk set aside become the
 * result's skipped list.
 */
#include "batch_run.h"

#include "analyze_pdf.h"
#include "json_writer.h"
#include "path_text.h"
#include "scan.h"
#include "unicode_text.h"

namespace qv {

const PdfAnalyzer& engine_analyzer() {
  // Built once on first call and shared afterwards; it only forwards to analyze_pdf.
  static const PdfAnalyzer analyzer = [](const std::filesystem::path& path, std::string_view file_name) {
    return analyze_pdf(path, file_name);
  };
  return analyzer;
}

std::string folder_key_of(const std::filesystem::path& pdf, const std::string& no_parent_key) {
  const auto parent = path_parent(pdf.native());
  // A PDF without a parent is filed under the caller's fallback key.
  return parent ? lossy_utf8(*parent) : no_parent_key;
}

void emit_progress(const AppHandle& app, std::uint64_t current, std::uint64_t total, const std::string& file_name) {
  ProgressPayload payload;
  payload.current = current;
  payload.total = total;
  payload.current_file = file_name;
  // current counts from 1, so item 3 of 4 reports 75 and the last reaches 100.
  payload.percentage = static_cast<double>(current) / static_cast<double>(total) * 100.0;
  if (!app.emit) return;
  try {
    app.emit(kProgressEvent, to_json(payload));
  } catch (...) {
    // The page may be gone; the batch goes on regardless.
  }
}

FolderGroups run_batch(const AppHandle& app, const std::vector<BatchItem>& items, const PdfAnalyzer& analyze) {
  FolderGroups groups;
  const std::uint64_t total = items.size();
  std::uint64_t current = 0;
  for (const BatchItem& item : items) {
    // Pre-increment: the first event carries 1, and it is sent before that item's analysis starts.
    emit_progress(app, ++current, total, item.file_name);
    file_record(groups, item.folder_key, analyze(item.path, item.file_name));
  }
  return groups;
}

Result<BatchResult> analyze_directory(const AppHandle& app, const std::filesystem::path& root,
                                      const std::string& root_label, const PdfAnalyzer& analyze) {
  const std::vector<WalkEntry> entries = walk_regular_files(root);
  const std::vector<const WalkEntry*> pdfs = filter_pdf_entries(entries);
  // Returns before any item is built, so no progress event is sent.
  if (pdfs.empty()) return Result<BatchResult>::fail("未找到PDF文件");
  std::vector<SkippedFile> skipped = collect_skipped_entries(entries);

  std::vector<BatchItem> items;
  items.reserve(pdfs.size());
  for (const WalkEntry* e : pdfs) {
    items.push_back({e->path, file_name_text(e->path), folder_key_of(e->path, root_label)});
  }
  FolderGroups groups = run_batch(app, items, analyze);
  return Result<BatchResult>::ok(build_batch_result(std::move(groups), root_label, std::move(skipped)));
}

}  // namespace qv
