/*
 * Prints, through the emit callback, the layout lines that look like company names or tax
 * identifiers, split by a horizontal middle into a left list and a right list with a header
 * between them. For a positive middle and ordered bounds no line falls in both lists, and a line
 * that crosses the middle but ends at or before one and a half times it falls in neither.
 */
#include "company_lists.h"

#include <string>

#include "number_format.h"
#include "unicode_text.h"

namespace glyphtrace {

namespace {

bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void report_line(const LayoutLine& line, const Emit& emit) {
  const std::string text = line_text(line);
  const float line_y = y(line);
  // One line can yield both a company entry and a tax entry; its y is printed with one decimal.
  if (is_company_name(text)) emit("  公司: " + std::string(qv::trim(text)) + " (y=" + fixed(line_y, 1) + ")");
  // The tax test sees the text with white space removed, so digits split by blanks are joined
  // first.
  const std::string candidate = qv::strip_whitespace(text);
  if (is_tax_id_candidate(candidate)) emit("  税号: " + candidate + " (y=" + fixed(line_y, 1) + ")");
}

}  // namespace

bool in_left_list(float xmin, float xmax, float middle) {
  (void)xmin;
  return xmax < middle;
}

bool in_right_list(float xmin, float xmax, float middle) {
  // Example: middle 300 takes lines with xmin ≥ 300 or xmax > 450.
  const float three_quarters = middle * 1.5f;
  return xmin >= middle || xmax > three_quarters;
}

bool is_company_name(std::string_view text) {
  return text.find("有限公司") != std::string_view::npos || text.find("股份公司") != std::string_view::npos;
}

bool is_tax_id_candidate(std::string_view s) {
  if (s.size() < 15 || s.size() > 20) return false;
  for (char c : s)
    if (!is_ascii_alnum(c)) return false;
  const char first = s.front();
  // The length and character checks above come first; only then does the first character decide.
  return first == '1' || first == '5' || first == '9' || first == 'Y';
}

void report_company_lists(const std::vector<LayoutLine>& lines, float middle, const Emit& emit) {
  for (const LayoutLine& line : lines)
    if (in_left_list(x_min(line), x_max(line), middle)) report_line(line, emit);
  emit("\n右侧区域（x >= " + fixed(middle, 1) + "）的公司和税号:");
  for (const LayoutLine& line : lines)
    if (in_right_list(x_min(line), x_max(line), middle)) report_line(line, emit);
}

}  // namespace glyphtrace
