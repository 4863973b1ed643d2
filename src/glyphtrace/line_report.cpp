/*
 * Formats a page's line listing. For each line, report_lines joins its text and tags it through
 * line_tags and tag_suffix. It measures the line with x_min, x_max and y and places it with side.
 * line_entry writes the fixed-width entry, and the page-middle line comes last.
 */
#include "line_report.h"

#include "number_format.h"
#include "unicode_regex.h"

namespace glyphtrace {

namespace {

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// A tax identifier as printed on invoices: 1, 5, 9 or Y, then ASCII letters and
// digits (groups may be separated by white space), 18 to 24 characters in all.
constexpr std::string_view kTaxIdPattern = R"([159Y][A-Za-z0-9\s]{16,22}[A-Za-z0-9])";

}  // namespace

std::vector<std::string_view> line_tags(std::string_view text) {
  std::vector<std::string_view> tags;
  if (contains(text, "购买方")) tags.push_back("购买方");
  if (contains(text, "销售方")) tags.push_back("销售方");
  if (contains(text, "名称")) tags.push_back("名称");
  if (contains(text, "纳税人识别号") || contains(text, "统一社会信用代码") || contains(text, "税号"))
    tags.push_back("税号");
  if (contains(text, "有限公司") || contains(text, "股份公司")) tags.push_back("公司名");
  // The pattern is compiled anew for every line.
  const qv::Regex tax_id(kTaxIdPattern);
  if (tax_id.is_match(text)) tags.push_back("税号值");
  return tags;
}

std::string tag_suffix(const std::vector<std::string_view>& tags) {
  if (tags.empty()) return {};
  // Tags 购买方 and 名称 give " [购买方, 名称]".
  std::string out = " [";
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (i) out += ", ";
    out += tags[i];
  }
  return out + "]";
}

std::string line_entry(std::size_t number, LineSide s, float xmin, float xmax, float ymean,
                       std::string_view display, std::string_view suffix) {
  // Padding counts characters, so "右侧" gets two blanks to reach 4. Values wider than their field
  // are written whole, never cut.
  std::string out = pad_left(std::to_string(number), 3);
  out += ". [";
  out += pad_right(side_label(s), 4);
  out += "] x=[";
  out += pad_left(fixed(xmin, 1), 6);
  out += ", ";
  out += pad_left(fixed(xmax, 1), 6);
  out += "] y=";
  out += pad_left(fixed(ymean, 1), 6);
  out += " | ";
  out += display;
  out += suffix;
  return out;
}

std::string page_middle_line(float middle) { return "\n页面中线 x = " + fixed(middle, 1); }

void report_lines(const std::vector<LayoutLine>& lines, float middle, const Emit& emit) {
  std::size_t number = 0;
  for (const LayoutLine& line : lines) {
    const std::string text = line_text(line);
    const std::string suffix = tag_suffix(line_tags(text));
    // Numbers start at 1 and follow the lines' order.
    ++number;
    const float lo = x_min(line), hi = x_max(line);
    emit(line_entry(number, side(lo, hi, middle), lo, hi, y(line), display_text(text), suffix));
  }
  emit(page_middle_line(middle));
}

}  // namespace glyphtrace
