/*
 * Implements the four analysis commands and the path checks they share with the count commands.
 * The folder and archive commands validate their path first. Archives are then extracted into a
 * temporary directory held by an ExtractionDir and analysed like a folder through
 * analyze_directory. analyze_files instead builds batch items from the picked paths, runs them
 * through run_batch and assembles the answer with build_batch_result. Each failure returns the
 * Result's error text.
 */
#include "commands.h"

#include <sys/stat.h>

#include "archive_extract.h"
#include "path_text.h"
#include "scan.h"
#include "unicode_text.h"

namespace qv {

namespace {

const char* invalid_archive_text(ArchiveKind kind) {
  // One invalid-path text per archive kind; the format text is chosen separately in
  // validate_archive_path.
  return kind == ArchiveKind::Zip ? "无效的 ZIP 文件路径" : "无效的 RAR 文件路径";
}

// The label of an archive's batch: its file name, or the whole path without one.
std::string archive_label(const std::string& archive_path) {
  const auto name = path_file_name(archive_path);
  // When path_file_name gives nothing, such as for a path ending in ".." or made only of "/", the
  // raw path becomes the label.
  return name ? lossy_utf8(*name) : archive_path;
}

Result<BatchResult> analyze_archive(const AppHandle& app, const std::string& archive_path, ArchiveKind kind,
                                    const PdfAnalyzer& analyze) {
  // Validation comes before extraction, so a missing file or a wrong extension never reaches the
  // extractor.
  if (Status s = validate_archive_path(archive_path, kind); !s) return Result<BatchResult>::fail(*s.error);
  Result<ExtractionDir> dir =
      kind == ArchiveKind::Zip ? extract_zip_to_temp(archive_path) : extract_rar_to_temp(archive_path);
  if (!dir) return Result<BatchResult>::fail(std::move(dir.error));
  // The temporary folder goes when `dir` does, before the answer leaves this command.
  return analyze_directory(app, dir->path(), archive_label(archive_path), analyze);
}

}  // namespace

Status validate_folder_path(const std::string& path) {
  struct stat st {};
  // A failed metadata read and a non-folder both produce the same text.
  if (!read_metadata(path, st) || !S_ISDIR(st.st_mode)) return Status::fail("无效的文件夹路径");
  return Status::ok();
}

Status validate_archive_path(const std::string& path, ArchiveKind kind) {
  struct stat st {};
  // The checks run in two stages: a missing "x.zip" reports the invalid-path text, and only an
  // existing regular file with another extension reports the format text.
  if (!read_metadata(path, st) || !S_ISREG(st.st_mode)) return Status::fail(invalid_archive_text(kind));
  if (!extension_equals_ascii_ci(path, kind == ArchiveKind::Zip ? "zip" : "rar")) {
    return Status::fail(kind == ArchiveKind::Zip ? "仅支持 ZIP 格式" : "仅支持 RAR 格式");
  }
  return Status::ok();
}

Result<BatchResult> analyze_folder(const AppHandle& app, const std::string& folder_path, const PdfAnalyzer& analyze) {
  if (Status s = validate_folder_path(folder_path); !s) return Result<BatchResult>::fail(*s.error);
  // The folder path serves as both the walk root and the batch's root label.
  return analyze_directory(app, folder_path, folder_path, analyze);
}

Result<BatchResult> analyze_files(const AppHandle& app, const std::vector<std::string>& file_paths,
                                  const PdfAnalyzer& analyze) {
  // An empty list and a list with no PDFs fail with different texts.
  if (file_paths.empty()) return Result<BatchResult>::fail("未选择任何文件");
  const std::vector<const std::string*> pdfs = filter_pdf_paths(file_paths);
  if (pdfs.empty()) return Result<BatchResult>::fail("未找到有效的 PDF 文件");
  // Skipped files are collected from the full list, independently of the PDF filter above.
  std::vector<SkippedFile> skipped = collect_skipped_paths(file_paths);

  std::vector<BatchItem> items;
  items.reserve(pdfs.size());
  for (const std::string* p : pdfs) {
    items.push_back({*p, file_name_text(*p), folder_key_of(*p, "未知文件夹")});
  }
  // The label counts PDFs, not picked paths. For example, 3 PDFs among 5 paths give "3 个文件".
  std::string root_label = std::to_string(pdfs.size()) + " 个文件";
  FolderGroups groups = run_batch(app, items, analyze);
  return Result<BatchResult>::ok(build_batch_result(std::move(groups), std::move(root_label), std::move(skipped)));
}

Result<BatchResult> analyze_zip(const AppHandle& app, const std::string& zip_path, const PdfAnalyzer& analyze) {
  return analyze_archive(app, zip_path, ArchiveKind::Zip, analyze);
}

Result<BatchResult> analyze_rar(const AppHandle& app, const std::string& rar_path, const PdfAnalyzer& analyze) {
  return analyze_archive(app, rar_path, ArchiveKind::Rar, analyze);
}

}  // namespace qv
