#include "buyer_railway.h"

#include <algorithm>

#include "buyer_text_rules.h"
#include "unicode_text.h"

namespace qv {

namespace {

constexpr std::size_t kCodeChars = 18;
// Characters looked at after a credit-code label: the code and up to two before it.
constexpr std::size_t kCodeReach = 20;

std::optional<std::string> railway_name(std::string_view text) {
  for (std::string_view label : RAILWAY_BUYER_LABELS) {
    std::size_t at = text.find(label);
    if (at == std::string_view::npos) continue;
    std::string_view rest = text.substr(at + label.size());
    // Everything up to the company suffix, line breaks included, is the name.
    for (std::string_view suffix : COMPANY_SUFFIXES) {
      std::size_t s = rest.find(suffix);
      if (s != std::string_view::npos) return std::string(trim(rest.substr(0, s + suffix.size())));
    }
  }
  return std::nullopt;
}

std::optional<std::string> railway_tax_id(std::string_view text) {
  for (std::string_view label : RAILWAY_CREDIT_CODE_LABELS) {
    std::size_t at = text.find(label);
    if (at == std::string_view::npos) continue;
    // One character beyond the reach shows whether the last window goes on; the
    // label's colon stands before the first.
    const std::u32string after = utf8_to_u32(first_chars(text.substr(at + label.size()), kCodeReach + 1));
    const std::size_t reach = std::min(after.size(), kCodeReach);
    for (std::size_t i = 0; i + kCodeChars <= reach; ++i) {
      if (!is_whole_run(after, i, kCodeChars)) continue;
      std::string window = u32_to_utf8(std::u32string_view(after).substr(i, kCodeChars));
      if (is_credit_code(window)) return ascii_upper(window);
    }
  }
  return std::nullopt;
}

}  // namespace

bool is_railway_ticket(std::string_view text) {
  for (std::string_view marker : RAILWAY_TICKET_MARKERS)
    if (text.find(marker) != std::string_view::npos) return true;
  return false;
}

BuyerInfo extract_railway_buyer(std::string_view text) {
  if (!is_railway_ticket(text)) return {};
  BuyerInfo info;
  info.name = railway_name(text);
  info.tax_id = railway_tax_id(text);
  return info;
}

}  // namespace qv
