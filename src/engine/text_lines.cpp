#include "text_lines.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

using CharRef = std::reference_wrapper<const PdfChar>;

// Strict-weak-ordering safe comparisons: NaN compares as equal to everything, which
// std::stable_sort tolerates only if we never report NaN as less; treat NaN as the
// lowest value so the order stays consistent.
bool greater_top(const CharRef& a, const CharRef& b) {
  float x = a.get().top, y = b.get().top;
  if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);
  return x > y;
}

bool less_left(const CharRef& a, const CharRef& b) {
  float x = a.get().left, y = b.get().left;
  if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);
  return x < y;
}

}  // namespace

std::vector<std::vector<CharRef>> group_rows(std::vector<CharRef> chars) {
  std::stable_sort(chars.begin(), chars.end(), greater_top);
  std::vector<std::vector<CharRef>> rows;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    // A difference that is not a number never opens a new row.
    if (i == 0 || std::fabs(chars[i - 1].get().top - chars[i].get().top) > LINE_GAP) rows.emplace_back();
    rows.back().push_back(chars[i]);
  }
  for (auto& row : rows) std::stable_sort(row.begin(), row.end(), less_left);
  return rows;
}

TextLine build_text_line(std::vector<CharRef> group) {
  std::stable_sort(group.begin(), group.end(), less_left);
  TextLine line;
  for (const PdfChar& c : group) line.text += c.text;
  return line;
}

std::vector<TextLine> group_text_lines(const std::vector<PdfChar>& chars) {
  std::vector<CharRef> refs(chars.begin(), chars.end());
  std::vector<TextLine> lines;
  for (auto& row : group_rows(std::move(refs))) lines.push_back(build_text_line(std::move(row)));
  return lines;
}

}  // namespace qv
