#pragma once
// Publication times in RFC 3339 form ("2025-03-01T08:30:00+08:00").
#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

namespace qv::updater {

struct Timestamp {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::string fraction;   // digits after the decimal point, trailing zeros removed
  int offset_minutes = 0; // east of UTC
};

// The reason is a short English text naming the part that is wrong.
Result<Timestamp> parse_rfc3339(std::string_view text);

// "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)", "Z" for a zero offset.
std::string format_rfc3339(const Timestamp& t);

}  // namespace qv::updater
