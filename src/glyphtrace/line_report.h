#pragma once
// The body of a page's line listing: one entry per line with its number, side,
// extent, height, text and the invoice field words it holds.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "layout_lines.h"

namespace glyphtrace {

// Receives each report text as soon as it is formed.
using Emit = std::function<void(std::string_view)>;

// The field tags of a line, in fixed order, each at most once.
std::vector<std::string_view> line_tags(std::string_view line_text);
// "" for no tags, otherwise " [tag, tag]".
std::string tag_suffix(const std::vector<std::string_view>& tags);

// "{:3}. [{:4}] x=[{:6.1}, {:6.1}] y={:6.1} | {}{}"
std::string line_entry(std::size_t number, LineSide side, float x_min, float x_max, float y,
                       std::string_view display_text, std::string_view suffix);
// "\n页面中线 x = {:.1}"
std::string page_middle_line(float middle);

// Every line's entry, then the page-middle line.
void report_lines(const std::vector<LayoutLine>& lines, float middle, const Emit& emit);

}  // namespace glyphtrace
