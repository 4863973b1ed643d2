#pragma once
// The report of one page after its size line: lines in reading order with their
// tags, the page middle, the label positions, the company and tax-identifier lists,
// and the empty closing line.
#include <vector>

#include "line_report.h"
#include "page_chars.h"

namespace glyphtrace {

inline constexpr std::string_view kListingHeader = "文本行分析（按从上到下顺序）:";

void report_page(std::vector<PageChar> chars, float page_width, const Emit& emit);

}  // namespace glyphtrace
