#pragma once
// Lines of each half of a page that look like a company name or a tax identifier.
#include <string_view>
#include <vector>

#include "layout_lines.h"
#include "line_report.h"

namespace glyphtrace {

// Wholly left of the middle.
bool in_left_list(float x_min, float x_max, float middle);
// Starting at or right of the middle, or reaching past three quarters of the page.
bool in_right_list(float x_min, float x_max, float middle);
// Contains 有限公司 or 股份公司.
bool is_company_name(std::string_view line_text);
// 15 to 20 ASCII letters and digits starting with 1, 5, 9 or Y.
bool is_tax_id_candidate(std::string_view candidate);

// The left list, the right-region header and the right list.
void report_company_lists(const std::vector<LayoutLine>& lines, float middle, const Emit& emit);

}  // namespace glyphtrace
