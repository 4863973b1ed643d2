#include "item_extractor.h"

#include <algorithm>

#include "buyer_railway.h"
#include "unicode_regex.h"
#include "unicode_text.h"

namespace qv {

namespace {

// A goods marker: 1 to 10 characters between asterisks, none a digit or white space.
const Regex& category_marker_pattern() {
  static const Regex re(R"re(\*([^\*\d\s]{1,10})\*)re");
  return re;
}

bool is_cjk_ideograph(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

// At least half of the characters (more than half when their number is odd).
bool mostly_ideographs(std::string_view marker) {
  const std::u32string chars = utf8_to_u32(marker);
  const std::size_t n = chars.size();
  const auto c = static_cast<std::size_t>(std::count_if(chars.begin(), chars.end(), is_cjk_ideograph));
  return c >= (n + 1) / 2;
}

}  // namespace

std::string extract_category(std::string_view text) {
  // The same railway test as the buyer recogniser's.
  if (is_railway_ticket(text)) return std::string(RAILWAY_CATEGORY);
  // Matches never overlap: the closing asterisk of a rejected marker cannot open the next.
  for (const Captures& m : category_marker_pattern().captures_all(text))
    if (mostly_ideographs(m.get(1))) return std::string(m.get(1));
  return std::string(OTHER_CATEGORY);
}

}  // namespace qv
