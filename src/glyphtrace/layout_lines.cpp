/*
 * Builds LayoutLine values from characters already in reading order. It then derives each line's
 * extent, mean top, text and side of the page middle.
 */
#include "layout_lines.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "unicode_text.h"

namespace glyphtrace {

std::vector<LayoutLine> group_lines(std::vector<PageChar> sorted) {
  std::vector<LayoutLine> lines;
  LayoutLine current;
  float previous_top = 0;
  for (PageChar& c : sorted) {
    // The test compares neighbours only, so a slowly falling baseline stays one line;
    // a NaN gap keeps the character where it is.
    if (!current.chars.empty()) {
      // Example: tops 100, 96, 92 form one line, each gap being 4, though the ends are 8 apart; a
      // jump from 92 to 80 starts a new line. An empty input gives no lines.
      const float gap = std::fabs(previous_top - c.top);
      if (gap > kLineGap) lines.push_back(std::exchange(current, LayoutLine{}));
    }
    previous_top = c.top;
    current.chars.push_back(std::move(c));
  }
  if (!current.chars.empty()) lines.push_back(std::move(current));
  return lines;
}

float x_min(const LayoutLine& line) {
  float v = FLT_MAX;
  for (const PageChar& c : line.chars)
    if (c.left < v) v = c.left;
  return v;
}

float x_max(const LayoutLine& line) {
  float v = -FLT_MAX;
  for (const PageChar& c : line.chars)
    if (c.right > v) v = c.right;
  return v;
}

float y(const LayoutLine& line) {
  // Starting at -0 keeps the sign when every top is -0, which fixed prints as "-0.0". The division
  // relies on group_lines never making an empty line.
  float sum = -0.0f;
  for (const PageChar& c : line.chars) sum += c.top;
  return sum / static_cast<float>(line.chars.size());
}

std::string line_text(const LayoutLine& line) {
  std::string text;
  for (const PageChar& c : line.chars) text += c.text;
  return text;
}

std::string display_text(std::string_view text) {
  // Counts characters, not bytes, so a line of 50 Chinese characters stays whole.
  if (qv::char_count(text) <= kDisplayChars) return std::string(text);
  return qv::first_chars(text, kDisplayChars) + "...";
}

float page_middle(float page_width) { return page_width * 0.5f; }

// With middle 297.5: 300–400 is Right, 100–297 is Left and 100–300 is Across. A NaN xmin makes
// both tests false and gives Across.
LineSide side(float xmin, float xmax, float middle) {
  if (xmin >= middle) return LineSide::Right;
  if (xmax < middle) return LineSide::Left;
  return LineSide::Across;
}

std::string_view side_label(LineSide s) {
  switch (s) {
    case LineSide::Right: return "右侧";
    case LineSide::Left: return "左侧";
    case LineSide::Across: return "跨越";
  }
  // Reached only for a value outside the three enumerators.
  return "跨越";
}

}  // namespace glyphtrace
