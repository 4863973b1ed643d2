/*
 * Sorts characters top of the page first: greater top before smaller, as y grows upward. Equal
 * tops go left to right, and NaN keys go last. The stable sort keeps PDFium's order for full ties.
 */
#include "reading_order.h"

#include <algorithm>
#include <cmath>

namespace glyphtrace {

namespace {

// Orders two values with `first_if_greater` telling the direction; NaN comes last.
int compare_key(float a, float b, bool first_if_greater) {
  const bool a_nan = std::isnan(a), b_nan = std::isnan(b);
  if (a_nan || b_nan) return a_nan == b_nan ? 0 : (a_nan ? 1 : -1);
  if (a == b) return 0;
  // E.g. tops 700 and 690 with first_if_greater true give -1, so the character at 700 comes first.
  return (a > b) == first_if_greater ? -1 : 1;
}

}  // namespace

int compare_reading_order(const PageChar& a, const PageChar& b) {
  if (int by_top = compare_key(a.top, b.top, true)) return by_top;
  return compare_key(a.left, b.left, false);
}

void sort_reading_order(std::vector<PageChar>& chars) {
  std::stable_sort(chars.begin(), chars.end(),
                   [](const PageChar& a, const PageChar& b) { return compare_reading_order(a, b) < 0; });
}

}  // namespace glyphtrace
