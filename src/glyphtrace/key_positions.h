#pragma once
// Where a page's buyer and seller labels stand, then the company names and tax
// identifiers of its left and right parts.
#include <string_view>
#include <vector>

#include "layout_lines.h"
#include "line_report.h"

namespace glyphtrace {

inline constexpr std::string_view kKeyInfoHeader = "\n=== 关键信息位置分析 ===";

// A line that contains 购买方, or consists of the single character 购.
bool is_buyer_label(std::string_view line_text);
// A line that contains 销售方, or consists of the single character 销.
bool is_seller_label(std::string_view line_text);

// The first buyer and seller label lines of the page, the left-region header, and
// the company and tax-identifier lists of both halves.
void report_key_positions(const std::vector<LayoutLine>& lines, float page_width, const Emit& emit);

}  // namespace glyphtrace
