#pragma once
// The seven analysis and count commands the page calls. Each checks its argument,
// finds the PDFs of its source and answers with its result or one error text.
#include <cstdint>
#include <string>
#include <vector>

#include "batch_run.h"
#include "batch_types.h"
#include "dispatcher.h"
#include "result.h"

namespace qv {

enum class ArchiveKind { Zip, Rar };

// "无效的文件夹路径" unless the path names a folder (links followed).
Status validate_folder_path(const std::string& path);
// The kind's invalid-path text unless the path names a regular file, then its
// "仅支持 … 格式" text unless the extension is zip / rar in any letter case.
Status validate_archive_path(const std::string& path, ArchiveKind kind);

Result<BatchResult> analyze_folder(const AppHandle& app, const std::string& folder_path,
                                   const PdfAnalyzer& analyze = engine_analyzer());
Result<BatchResult> analyze_files(const AppHandle& app, const std::vector<std::string>& file_paths,
                                  const PdfAnalyzer& analyze = engine_analyzer());
Result<BatchResult> analyze_zip(const AppHandle& app, const std::string& zip_path,
                                const PdfAnalyzer& analyze = engine_analyzer());
Result<BatchResult> analyze_rar(const AppHandle& app, const std::string& rar_path,
                                const PdfAnalyzer& analyze = engine_analyzer());

// Entries of the tree whose name has the PDF extension, the root included; neither
// the kind of entry nor a hidden name is looked at.
std::uint64_t count_pdf_entries(const std::filesystem::path& root);
Result<std::uint64_t> count_pdfs_in_folder(const std::string& folder_path);
Result<std::uint64_t> count_pdfs_in_zip(const std::string& zip_path);
Result<std::uint64_t> count_pdfs_in_rar(const std::string& rar_path);

}  // namespace qv
