#include "buyer_text.h"

#include <algorithm>
#include <vector>

#include "buyer_text_rules.h"
#include "unicode_regex.h"
#include "unicode_text.h"

namespace qv {

namespace {

template <std::size_t N>
std::vector<Regex> compile_all(const std::array<std::string_view, N>& patterns) {
  std::vector<Regex> out;
  out.reserve(N);
  for (std::string_view p : patterns) out.emplace_back(p);
  return out;
}

const std::vector<Regex>& name_patterns() {
  static const std::vector<Regex> table = compile_all(BUYER_NAME_PATTERNS);
  return table;
}

const std::vector<Regex>& tax_id_patterns() {
  static const std::vector<Regex> table = compile_all(BUYER_TAX_ID_PATTERNS);
  return table;
}

std::optional<std::string> accept_name(std::string_view group) {
  std::string_view trimmed = trim(group);
  if (char_count(trimmed) < 2) return std::nullopt;
  std::string cut(trimmed);
  for (std::string_view word : TEXT_NAME_STOP_WORDS) cut_at(cut, word);
  std::string_view s = trim(cut);
  // The label forms with a colon, each at most once, in order, no trimming between.
  for (std::size_t i = 0; i < 4; ++i)
    if (s.starts_with(NAME_LABEL_PREFIXES[i])) s.remove_prefix(NAME_LABEL_PREFIXES[i].size());
  s = trim(s);
  if (char_count(s) < 2) return std::nullopt;
  if (std::find(BARE_NAME_LABELS.begin(), BARE_NAME_LABELS.end(), s) != BARE_NAME_LABELS.end()) return std::nullopt;
  // A pattern can run past an empty name field into the next label or number.
  if (!is_plausible_name(s)) return std::nullopt;
  return std::string(s);
}

std::optional<std::string> accept_tax_id(std::string_view group) {
  const std::string id = ascii_upper(strip_whitespace(group));
  const std::size_t len = id.size();
  if (len != 15 && len != 18 && len != 20) return std::nullopt;
  if (!std::all_of(id.begin(), id.end(), is_ascii_alnum)) return std::nullopt;
  if (std::all_of(id.begin(), id.end(), [](char c) { return c == '0'; })) return std::nullopt;
  if (len != 15 && !is_credit_code_authority(id[0])) return std::nullopt;
  return id;
}

}  // namespace

std::optional<std::string> find_text_name(std::string_view text) {
  // Only the first match of each pattern counts; a rejected one passes to the next pattern.
  for (const Regex& re : name_patterns())
    if (auto m = re.captures(text))
      if (auto name = accept_name(m->get(1))) return name;
  return std::nullopt;
}

std::optional<std::string> find_text_tax_id(std::string_view text) {
  for (const Regex& re : tax_id_patterns())
    if (auto m = re.captures(text))
      if (auto id = accept_tax_id(m->get(1))) return id;
  return std::nullopt;
}

BuyerInfo extract_buyer_from_text(std::string_view text) {
  BuyerInfo info;
  info.name = find_text_name(text);
  info.tax_id = find_text_tax_id(text);
  return info;
}

}  // namespace qv
