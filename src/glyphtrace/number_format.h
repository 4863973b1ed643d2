#pragma once
// Number and text formatting of the report: fixed decimals rounded from the exact
// binary value (ties to even, "-" kept for negative zero), and padding that counts
// characters and never cuts.
#include <cstddef>
#include <string>
#include <string_view>

namespace glyphtrace {

// `value` with exactly `decimals` digits after the point, e.g. 152.25f, 1 -> "152.2".
std::string fixed(float value, int decimals);
// Blanks in front up to `width` characters.
std::string pad_left(std::string_view text, std::size_t width);
// Blanks behind up to `width` characters.
std::string pad_right(std::string_view text, std::size_t width);

}  // namespace glyphtrace
