/*
 * Implements the buyer text rules declared in the header. Name cleaning trims the candidate,
 * strips one label and cuts at field words; the credit-code tests check the length, ASCII letters
 * and digits, and the first character; the name tests work on decoded code points. The functions
 * share no state and read only their argument and the header's constant word lists.
 */
#include "buyer_text_rules.h"

#include <algorithm>

#include "unicode_text.h"

namespace qv {

bool is_ascii_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

void cut_at(std::string& text, std::string_view word) {
  std::size_t at = text.find(word);
  if (at != std::string::npos) text.resize(at);
}

std::string clean_buyer_name(std::string_view candidate) {
  std::string_view s = trim(candidate);
  // Each label form at most once, in list order, with no trimming in between.
  for (std::string_view label : NAME_LABEL_PREFIXES)
    if (s.starts_with(label)) s.remove_prefix(label.size());
  std::string out(s);
  // Each stop word cuts the already shortened text, so the result ends before the earliest stop
  // word of any kind; "某某公司电话123" is cut at "电话" to "某某公司".
  for (std::string_view word : NAME_STOP_WORDS) cut_at(out, word);
  return std::string(trim(out));
}

bool is_credit_code(std::string_view text) {
  if (text.size() != 18) return false;
  bool all_zero = true;
  for (char c : text) {
    if (!is_ascii_alnum(c)) return false;
    if (c != '0') all_zero = false;
  }
  // Eighteen ASCII zeros pass the character checks above and are rejected here.
  if (all_zero) return false;
  return is_credit_code_authority(text[0]);
}

bool is_credit_code_authority(char c) {
  if (c >= '1' && c <= '9') return true;
  const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return upper == 'A' || upper == 'N' || upper == 'Y';
}

bool is_whole_run(std::u32string_view text, std::size_t start, std::size_t length) {
  auto alnum = [](char32_t c) { return c < 0x80 && is_ascii_alnum(static_cast<char>(c)); };
  // A window touching the start or end of the text counts as bounded on that side, and text past
  // the end is never read; in "A12345" the window [1, 6) is no whole run because 'A' stands before
  // it.
  if (start > 0 && alnum(text[start - 1])) return false;
  return start + length >= text.size() || !alnum(text[start + length]);
}

bool is_plausible_name(std::string_view text) {
  const std::u32string chars = utf8_to_u32(text);
  // The size counts code points, not bytes, so a two-ideograph name of six UTF-8 bytes passes.
  if (chars.size() < 2) return false;
  auto figure = [](char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) ||
           (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E) || is_white_space(c);
  };
  // A candidate such as "12-34" is rejected here, while one letter or ideograph anywhere keeps it.
  if (std::all_of(chars.begin(), chars.end(), figure)) return false;
  for (std::string_view word : NOT_A_NAME_WORDS)
    if (text.find(word) != std::string_view::npos) return false;
  return true;
}

bool looks_like_org_name(std::string_view text) {
  for (std::string_view region : REGION_PREFIXES)
    if (text.starts_with(region)) return true;
  // Only the first three characters are examined, so "某某市公司" matches but an administrative word
  // from the fourth character on does not.
  std::string head = first_chars(text, 3);
  for (std::string_view admin : {"省", "市", "县", "区"})
    if (head.find(admin) != std::string::npos) return true;
  return std::string_view(head).ends_with("州");
}

}  // namespace qv
