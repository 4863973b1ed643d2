#pragma once
// Reading order of a page's characters: higher tops first; equal tops left to right.
#include <vector>

#include "page_chars.h"

namespace glyphtrace {

// Negative when a comes first, positive when b comes first, 0 when they tie.
// Exact float comparisons; -0.0 and +0.0 are equal. A top (or, at equal tops, a
// left) that is not a number sorts after every number, so the sort stays well
// defined and numeric characters keep their order among themselves.
int compare_reading_order(const PageChar& a, const PageChar& b);

// Stable sort of the whole list by compare_reading_order.
void sort_reading_order(std::vector<PageChar>& chars);

}  // namespace glyphtrace
