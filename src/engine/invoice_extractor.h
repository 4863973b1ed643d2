#pragma once
// The invoice-number recogniser: 8 to 20 digits after the label 发票号码, looked for on
// the label's first-page line and its neighbours, then in the whole-document text.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_processor.h"
#include "text_lines.h"

namespace qv {

inline constexpr std::string_view INVOICE_NUMBER_LABEL = "发票号码";

// Reads the first page of `path` and runs both rules; an unreadable page leaves only
// the text rule.
std::optional<std::string> extract_invoice_number(const std::filesystem::path& path, std::string_view text);
// The same rules on an already read first page.
std::optional<std::string> extract_invoice_number_from_layout(const PageLayout& layout, std::string_view text);
// The layout rule: the label's line, then up to two lines either side.
std::optional<std::string> extract_invoice_number_from_lines(const std::vector<TextLine>& lines);
// The text rule: four patterns over the whole-document text.
std::optional<std::string> extract_invoice_number_from_text(std::string_view text);
// The first run of 8 to 20 digits of a line, unless it is all zeros.
std::optional<std::string> find_number_in_line(std::string_view line);

}  // namespace qv
