#pragma once
// The engine's entry point: one PDF file in, one InvoiceRecord out. Never fails: a PDF
// that cannot be read, or whose amount is not found, gives a record with an error
// text and the review flag set.
#include <filesystem>
#include <string_view>

#include "invoice_record.h"

namespace qv {

inline constexpr std::string_view NO_AMOUNT_ERROR = "未能识别金额";
// Appended to the text layer's error when the PDF cannot be read.
inline constexpr std::string_view MANUAL_CHECK_SUFFIX = " (建议手动处理)";

InvoiceRecord analyze_pdf(const std::filesystem::path& path, std::string_view file_name);

}  // namespace qv
