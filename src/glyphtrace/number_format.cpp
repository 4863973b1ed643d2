#include "number_format.h"

#include <cmath>
#include <cstdio>

#include "unicode_text.h"

namespace glyphtrace {

std::string fixed(float value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // glibc prints the exact binary value and rounds it in the current rounding mode
  // (to nearest, ties to even); a float widens to double without change, and the
  // sign of negative zero and of values that round to zero is kept.
  const double exact = static_cast<double>(value);
  // The largest float has 39 integer digits; the report asks for at most two decimals.
  char buf[128];
  const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 0 : decimals > 20 ? 20 : decimals, exact);
  return std::string(buf, n < 0 ? 0 : static_cast<std::size_t>(n));
}

std::string pad_left(std::string_view text, std::size_t width) {
  std::size_t count = qv::char_count(text);
  std::string out;
  if (count < width) out.assign(width - count, ' ');
  out.append(text);
  return out;
}

std::string pad_right(std::string_view text, std::size_t width) {
  std::size_t count = qv::char_count(text);
  std::string out(text);
  if (count < width) out.append(width - count, ' ');
  return out;
}

}  // namespace glyphtrace
