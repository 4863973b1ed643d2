#pragma once
// Text lines of a page: characters in reading order, split where the top of one
// character lies more than 5 points from the top of the character before it.
#include <string>
#include <string_view>
#include <vector>

#include "page_chars.h"

namespace glyphtrace {

inline constexpr float kLineGap = 5.0f;
inline constexpr std::size_t kDisplayChars = 50;

// One text line: a non-empty list of characters in reading order.
struct LayoutLine {
  std::vector<PageChar> chars;
};

enum class LineSide { Right, Left, Across };

// Splits the sorted characters into lines, top of the page first.
std::vector<LayoutLine> group_lines(std::vector<PageChar> sorted);

// Least left edge (NaN lefts passed over; the largest float when none is a number).
float x_min(const LayoutLine& line);
// Greatest right edge (NaN rights passed over; the lowest float when none is one).
float x_max(const LayoutLine& line);
// Mean top of the line's characters.
float y(const LayoutLine& line);
// The characters' texts joined, never shortened.
std::string line_text(const LayoutLine& line);
// The line text cut to its first 50 characters plus "..." when it is longer.
std::string display_text(std::string_view line_text);

// The page width halved in 32-bit arithmetic.
float page_middle(float page_width);
LineSide side(float x_min, float x_max, float middle);
// "右侧", "左侧" or "跨越".
std::string_view side_label(LineSide side);

}  // namespace glyphtrace
