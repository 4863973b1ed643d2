#pragma once
// The amount recogniser: the invoice's total, tax included, with the name of the rule
// that found it. The first page's lines near the total line are preferred; the
// whole-document text is the fallback.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_processor.h"
#include "text_lines.h"

namespace qv {

struct AmountMatch {
  double amount = 0;
  std::string match_type;
};

// Accepted amounts lie strictly between 0 and this.
inline constexpr double AMOUNT_LIMIT = 1'000'000.0;

// Reads the first page of `path` and runs every rule; an unreadable page leaves only
// the text rule.
std::optional<AmountMatch> extract_amount(const std::filesystem::path& path, std::string_view text);
// The same rules on an already read first page.
std::optional<AmountMatch> extract_amount_from_layout(const PageLayout& layout, std::string_view text);
// The two rules over first-page lines (uppercase amount near a total line, then the
// total line itself).
std::optional<AmountMatch> extract_amount_from_lines(const std::vector<TextLine>& lines);
// The ranked patterns over the whole-document text.
std::optional<AmountMatch> extract_amount_from_text(std::string_view text);
// The last acceptable two-decimal figure of a line.
std::optional<double> last_amount_in_line(std::string_view line);
// A captured number: ASCII commas removed, ASCII digits with at most one decimal
// point, kept only when 0 < value < AMOUNT_LIMIT.
std::optional<double> parse_amount(std::string_view number);

}  // namespace qv
