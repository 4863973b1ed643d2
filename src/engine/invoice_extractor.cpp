/*
 * Finds an invoice number in two passes. First-page characters are grouped into lines and scanned
 * for the label, taking digits from the label's line or from up to two lines either side; failing
 * that, four patterns are tried in order on the whole text. Runs of ASCII zeros are rejected in
 * both passes, so the search moves on to the next candidate. An unreadable first page leaves only
 * the text patterns.
 */
#include "invoice_extractor.h"

#include <algorithm>

#include "unicode_regex.h"

namespace qv {

namespace {

const Regex& line_number_pattern() {
  // The pattern has no boundaries, so a run longer than 20 digits yields its first 20.
  static const Regex re(R"re((\d{8,20}))re");
  return re;
}

// Tried in this order on the whole text; each captures the number in group 1.
const std::vector<Regex>& invoice_number_patterns() {
  static const std::vector<Regex> table = [] {
    std::vector<Regex> t;
    t.emplace_back(R"re(发票号码[：:\s]*(\d{8,20}))re");
    // Accepts 号码 only at the start of the text or after a character outside the ideograph range,
    // so 发票号码 is left to the first pattern.
    t.emplace_back(R"re((?:^|[^\u4e00-\u9fa5代])号码[：:\s]*(\d{8,20}))re");
    t.emplace_back(R"re((?i)NO\.?\s*[：:\s]*(\d{8,20}))re");
    // Last resort: a bare 20-digit number with a word boundary on each side.
    t.emplace_back(R"re(\b(\d{20})\b)re");
    return t;
  }();
  return table;
}

// A number of ASCII zeros only is a placeholder, not an invoice number; digits of
// other scripts count as non-zero.
bool all_ascii_zeros(std::string_view number) {
  return std::all_of(number.begin(), number.end(), [](char c) { return c == '0'; });
}

}  // namespace

std::optional<std::string> find_number_in_line(std::string_view line) {
  auto m = line_number_pattern().captures(line);
  if (!m || all_ascii_zeros(m->get(1))) return std::nullopt;
  return std::string(m->get(1));
}

std::optional<std::string> extract_invoice_number_from_lines(const std::vector<TextLine>& lines) {
  const std::size_t count = lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (lines[i].text.find(INVOICE_NUMBER_LABEL) == std::string::npos) continue;
    if (auto n = find_number_in_line(lines[i].text)) return n;
    const std::size_t first = i >= 2 ? i - 2 : 0;
    const std::size_t last = std::min(i + 2, count - 1);
    for (std::size_t j = first; j <= last; ++j) {
      if (j == i) continue;
      if (auto n = find_number_in_line(lines[j].text)) return n;
    }
  }
  return std::nullopt;
}

std::optional<std::string> extract_invoice_number_from_text(std::string_view text) {
  // Only each pattern's first match is looked at.
  for (const Regex& re : invoice_number_patterns()) {
    auto m = re.captures(text);
    if (m && !all_ascii_zeros(m->get(1))) return std::string(m->get(1));
  }
  return std::nullopt;
}

std::optional<std::string> extract_invoice_number_from_layout(const PageLayout& layout, std::string_view text) {
  // The layout pass takes precedence; the text patterns are used only when the lines give nothing.
  if (auto n = extract_invoice_number_from_lines(group_text_lines(layout.chars))) return n;
  return extract_invoice_number_from_text(text);
}

std::optional<std::string> extract_invoice_number(const std::filesystem::path& path, std::string_view text) {
  auto layout = extract_first_page_chars(path);
  if (!layout) return extract_invoice_number_from_text(text);
  return extract_invoice_number_from_layout(*layout, text);
}

}  // namespace qv
