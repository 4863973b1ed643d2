#pragma once
// Unicode helpers working on scalar values of UTF-8 text. White space is the
// Unicode White_Space property throughout.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

bool is_white_space(char32_t c);

// Decodes valid UTF-8; invalid sequences become U+FFFD (one per maximal bad subpart).
std::u32string utf8_to_u32(std::string_view s);
std::string u32_to_utf8(std::u32string_view s);
void append_utf8(std::string& out, char32_t c);
bool is_valid_utf8(std::string_view s);
// Text from bytes that may not be UTF-8: each invalid part becomes U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// Number of scalar values.
std::size_t char_count(std::string_view s);
// The first n scalar values.
std::string first_chars(std::string_view s, std::size_t n);
// Text without leading and trailing white space.
std::string_view trim(std::string_view s);
std::string_view trim_start(std::string_view s);
std::string_view trim_end(std::string_view s);
// A copy without any white-space character.
std::string strip_whitespace(std::string_view s);
// Splits into lines at "\n", dropping one "\r" before it; a final "\n" opens no
// empty last line (the usual "lines" of text).
std::vector<std::string_view> split_lines(std::string_view s);

}  // namespace qv
