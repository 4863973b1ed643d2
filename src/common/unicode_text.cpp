/*
 * Provides UTF-8 helpers built on one strict decoder, decode_one. Conversion, validation, lossy
 * repair, trimming and whitespace stripping step through text with it, and whitespace means ICU's
 * White_Space property. Counting and truncation look only at continuation-byte patterns, and line
 * splitting looks only for "\n".
 */
#include "unicode_text.h"

#include <unicode/uchar.h>

namespace qv {

bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

namespace {

// Decodes one scalar value at s[i]; on an invalid sequence returns U+FFFD and
// advances over the maximal invalid subpart (at least one byte).
char32_t decode_one(std::string_view s, std::size_t& i, bool& valid) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c0 = b(i);
  valid = true;
  if (c0 < 0x80) { ++i; return c0; }
  int need = 0;
  char32_t cp = 0;
  // The narrowed second-byte ranges for E0, ED, F0 and F4 reject overlong forms, surrogates and
  // values above U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c0 >= 0xC2 && c0 <= 0xDF) { need = 1; cp = c0 & 0x1F; }
  else if (c0 >= 0xE0 && c0 <= 0xEF) {
    need = 2; cp = c0 & 0x0F;
    if (c0 == 0xE0) lo = 0xA0;
    if (c0 == 0xED) hi = 0x9F;
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    need = 3; cp = c0 & 0x07;
    if (c0 == 0xF0) lo = 0x90;
    if (c0 == 0xF4) hi = 0x8F;
  } else { ++i; valid = false; return 0xFFFD; }
  std::size_t j = i + 1;
  for (int k = 0; k < need; ++k, ++j) {
    if (j >= s.size()) { i = j; valid = false; return 0xFFFD; }
    unsigned char c = b(j);
    // For E2 82 41, the 41 fails: one U+FFFD covers the two bytes, and decoding resumes at 41 as
    // "A".
    if (c < lo || c > hi) { i = j; valid = false; return 0xFFFD; }
    lo = 0x80; hi = 0xBF;
    cp = (cp << 6) | (c & 0x3F);
  }
  i = j;
  return cp;
}

}  // namespace

std::u32string utf8_to_u32(std::string_view s) {
  std::u32string out;
  // A text never has more code points than bytes.
  out.reserve(s.size());
  bool valid;
  for (std::size_t i = 0; i < s.size();) out.push_back(decode_one(s, i, valid));
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string u32_to_utf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) append_utf8(out, c);
  return out;
}

bool is_valid_utf8(std::string_view s) {
  bool valid;
  for (std::size_t i = 0; i < s.size();) {
    decode_one(s, i, valid);
    if (!valid) return false;
  }
  return true;
}

std::string lossy_utf8(std::string_view bytes) {
  // Valid input is copied as it is; only otherwise is it decoded and re-encoded with replacements.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return u32_to_utf8(utf8_to_u32(bytes));
}

std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  // Counts bytes that are not continuation bytes: "héllo" has 6 bytes and 5 characters.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

std::string first_chars(std::string_view s, std::size_t n) {
  std::size_t i = 0, seen = 0;
  while (i < s.size()) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // For "héllo" with n = 2, the loop stops at the lead byte of "l" and keeps "hé", 3 bytes; n
      // = 0 gives the empty text.
      if (seen == n) break;
      ++seen;
    }
    ++i;
  }
  return std::string(s.substr(0, i));
}

std::string_view trim_start(std::string_view s) {
  std::size_t i = 0;
  bool valid;
  while (i < s.size()) {
    std::size_t j = i;
    char32_t c = decode_one(s, j, valid);
    // An invalid sequence stops the trim just as a non-space does.
    if (!valid || !is_white_space(c)) break;
    i = j;
  }
  return s.substr(i);
}

std::string_view trim_end(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0) {
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    std::size_t j = start;
    bool valid;
    char32_t c = decode_one(s, j, valid);
    // If decoding does not end exactly at end, the bytes do not form one whole character, so
    // trimming stops.
    if (!valid || j != end || !is_white_space(c)) break;
    end = start;
  }
  return s.substr(0, end);
}

std::string_view trim(std::string_view s) { return trim_end(trim_start(s)); }

std::string strip_whitespace(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool valid;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t start = i;
    char32_t c = decode_one(s, i, valid);
    if (valid && is_white_space(c)) continue;
    // Invalid bytes are kept as they are, not replaced.
    out.append(s.substr(start, i - start));
  }
  return out;
}

std::vector<std::string_view> split_lines(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t nl = s.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? s.size() : nl;
    std::string_view line = s.substr(pos, end - pos);
    // Only a "\r" just before "\n" is removed; a final line without "\n" keeps its "\r".
    if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    // "a\n" gives just "a" and "a\n\nb" gives "a", "", "b"; the empty text gives no lines.
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return out;
}

}  // namespace qv
