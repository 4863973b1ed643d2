#include "buyer_block.h"

#include <cmath>
#include <limits>

#include "buyer_text_rules.h"
#include "text_lines.h"
#include "unicode_regex.h"
#include "unicode_text.h"

namespace qv {

namespace {

// Products go through a float store so that they are rounded to single precision
// before the add or subtract; the compiler may not fuse them into one operation.
float product(float a, float b) {
  volatile float p = a * b;
  return p;
}

const Regex& tax_id_15() {
  static const Regex re(TAX_ID_15_PATTERN);
  return re;
}

constexpr std::size_t kMinNameChars = 6;

// The cleaned candidate from `start` up to and including the suffix at `suffix_end`,
// if it is long enough.
std::optional<std::string> candidate(std::string_view text, std::size_t start, std::size_t suffix_end) {
  std::string name = clean_buyer_name(text.substr(start, suffix_end - start));
  if (char_count(name) < kMinNameChars) return std::nullopt;
  return name;
}

// A place name right after an opening bracket qualifies the name, as in
// 某某科技（北京）有限公司; starting the candidate there would cut the name in two.
bool in_brackets(std::string_view text, std::size_t at) {
  const std::string_view before = text.substr(0, at);
  return before.ends_with("（") || before.ends_with("(");
}

std::optional<std::string> name_for_suffix(std::string_view text, std::string_view suffix) {
  std::size_t at = text.find(suffix);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view head = text.substr(0, at);
  const std::size_t end = at + suffix.size();

  // A name label, then a place name after it.
  for (std::string_view label : NAME_LABELS) {
    std::size_t l = head.rfind(label);
    if (l == std::string_view::npos) continue;
    std::size_t after = l + label.size();
    if (auto name = candidate(text, after, end); name && looks_like_org_name(*name)) return name;
    std::string_view rest = head.substr(after);
    for (std::string_view region : REGION_PREFIXES) {
      std::size_t r = rest.find(region);
      if (r == std::string_view::npos || in_brackets(rest, r)) continue;
      if (auto name = candidate(text, after + r, end)) return name;
    }
  }

  // The last "购" (of 购买方), when what follows it begins like an organisation.
  if (std::size_t p = head.rfind("购"); p != std::string_view::npos) {
    std::size_t after = p + std::string_view("购").size();
    if (looks_like_org_name(head.substr(after)))
      if (auto name = candidate(text, after, end)) return name;
  }

  // A place name anywhere before the suffix.
  for (std::string_view region : REGION_PREFIXES) {
    std::size_t r = head.rfind(region);
    if (r == std::string_view::npos || in_brackets(head, r)) continue;
    if (auto name = candidate(text, r, end)) return name;
  }

  // The last colon before the suffix.
  std::size_t full = head.rfind("：");
  std::size_t ascii = head.rfind(':');
  std::size_t colon_end = std::string_view::npos;
  if (full != std::string_view::npos) colon_end = full + std::string_view("：").size();
  if (ascii != std::string_view::npos && (colon_end == std::string_view::npos || ascii > full)) colon_end = ascii + 1;
  if (colon_end != std::string_view::npos) return candidate(text, colon_end, end);
  return std::nullopt;
}

}  // namespace

BlockBounds buyer_block_bounds(const PageLayout& layout) {
  float lowest = std::numeric_limits<float>::infinity();
  float highest = -std::numeric_limits<float>::infinity();
  for (const PdfChar& c : layout.chars) {
    if (std::isnan(c.top)) continue;
    if (c.top < lowest) lowest = c.top;
    if (c.top > highest) highest = c.top;
  }
  BlockBounds b;
  b.x_limit = product(layout.page_width, 0.5f);
  const float span = highest - lowest;
  b.upper = highest - product(span, 0.05f);
  b.lower = lowest + product(span, 0.2f);
  return b;
}

std::vector<std::reference_wrapper<const PdfChar>> select_buyer_block_chars(const std::vector<PdfChar>& chars,
                                                                            float x_limit, float upper,
                                                                            float lower) {
  std::vector<std::reference_wrapper<const PdfChar>> block;
  for (const PdfChar& c : chars)
    if (c.left < x_limit && c.top > lower && c.top < upper) block.emplace_back(c);
  return block;
}

std::vector<std::string> buyer_block_rows(const PageLayout& layout) {
  const BlockBounds b = buyer_block_bounds(layout);
  // Rows as the first-page text lines form them: characters of one printed line
  // rarely share one exact top, so ordering by exact top would scramble codes.
  std::vector<std::string> rows;
  for (const auto& row : group_rows(select_buyer_block_chars(layout.chars, b.x_limit, b.upper, b.lower))) {
    std::string& text = rows.emplace_back();
    for (const PdfChar& c : row) text += c.text;
  }
  return rows;
}

namespace {

std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row;
  return text;
}

}  // namespace

std::string buyer_block_text(const PageLayout& layout) { return joined(buyer_block_rows(layout)); }

std::optional<std::string> find_block_name(std::string_view block_text) {
  for (std::string_view suffix : COMPANY_SUFFIXES)
    if (auto name = name_for_suffix(block_text, suffix)) return name;
  return std::nullopt;
}

std::optional<std::string> find_block_tax_id(std::string_view block_text) {
  const std::u32string chars = utf8_to_u32(strip_whitespace(block_text));
  const std::size_t n = chars.size();
  // Every 18-character window of the block before any 15-character one; a window
  // inside a longer run (a 20-character taxpayer number, an account number) is a
  // fragment and never the identifier.
  if (n >= 18)
    for (std::size_t i = 0; i + 18 <= n; ++i) {
      if (!is_whole_run(chars, i, 18)) continue;
      std::string window = u32_to_utf8(std::u32string_view(chars).substr(i, 18));
      if (is_credit_code(window)) return ascii_upper(window);
    }
  if (n >= 15)
    for (std::size_t i = 0; i + 15 <= n; ++i) {
      if (!is_whole_run(chars, i, 15)) continue;
      std::string window = u32_to_utf8(std::u32string_view(chars).substr(i, 15));
      if (tax_id_15().is_match(window)) return window;
    }
  return std::nullopt;
}

std::optional<std::string> block_label_value(const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    std::size_t value_at = std::string::npos;
    std::size_t label_at = std::string::npos;
    for (std::string_view label : ROW_NAME_LABELS) {
      std::size_t at = row.find(label);
      if (at < label_at) {
        label_at = at;
        value_at = at + label.size();
      }
    }
    if (label_at == std::string::npos) continue;
    std::string value(trim(std::string_view(row).substr(value_at)));
    for (std::string_view word : NAME_STOP_WORDS) cut_at(value, word);
    return std::string(trim(value));
  }
  return std::nullopt;
}

std::optional<std::string> find_block_buyer_name(std::string_view block_text, const std::vector<std::string>& rows) {
  std::optional<std::string> name = find_block_name(block_text);
  // The suffixes miss a buyer whose name has none (a person, a university) and cut
  // one that goes on after its suffix (某某有限公司工会委员会); the buyer's own label
  // row says what is printed there.
  std::optional<std::string> label = block_label_value(rows);
  if (!label || !is_plausible_name(*label)) return name;
  if (!name || (label->size() > name->size() && label->starts_with(*name))) return label;
  return name;
}

BuyerInfo extract_buyer_by_layout(const PageLayout& layout) {
  const std::vector<std::string> rows = buyer_block_rows(layout);
  const std::string text = joined(rows);
  BuyerInfo info;
  info.name = find_block_buyer_name(text, rows);
  info.tax_id = find_block_tax_id(text);
  return info;
}

}  // namespace qv
