#pragma once
// The batch loop shared by the analysis commands: announce each PDF with one
// "analysis-progress" event, analyse it, file its record under its folder key.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dispatcher.h"
#include "grouping.h"
#include "invoice_record.h"
#include "result.h"

namespace qv {

inline constexpr const char* kProgressEvent = "analysis-progress";

// The per-PDF analysis; the engine's analyze_pdf unless a caller substitutes one.
using PdfAnalyzer = std::function<InvoiceRecord(const std::filesystem::path& path, std::string_view file_name)>;
const PdfAnalyzer& engine_analyzer();

struct BatchItem {
  std::filesystem::path path;  // read through this, never through the text
  std::string file_name;       // lossy text
  std::string folder_key;
};

// The folder key of a PDF: its parent as text, or the fallback when it has none.
std::string folder_key_of(const std::filesystem::path& pdf, const std::string& no_parent_key);

// Broadcasts one progress event; a failing broadcast is dropped.
void emit_progress(const AppHandle& app, std::uint64_t current, std::uint64_t total, const std::string& file_name);

// Runs every item in order: event i, then the analysis of item i, then filing.
FolderGroups run_batch(const AppHandle& app, const std::vector<BatchItem>& items, const PdfAnalyzer& analyze);

// Walks the root, analyses its PDFs and builds the answer; "未找到PDF文件" when the
// tree holds none (no event is sent then).
Result<BatchResult> analyze_directory(const AppHandle& app, const std::filesystem::path& root,
                                      const std::string& root_label, const PdfAnalyzer& analyze = engine_analyzer());

}  // namespace qv
