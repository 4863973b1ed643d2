/*
 * Parses and prints RFC 3339 timestamps using fixed character positions. parse_rfc3339 reads the
 * date and time fields at set offsets, then an optional fraction and a required offset, checking
 * each range as it goes. format_rfc3339 writes a Timestamp back in the same layout.
 */
#include "rfc3339.h"

#include <cstdio>

namespace qv::updater {

namespace {

// Reads exactly count ASCII digits from pos. It fails, leaving out untouched, if the text is too
// short or any character is not a digit.
bool digits_at(std::string_view s, std::size_t pos, std::size_t count, int& out) {
  if (pos + count > s.size()) return false;
  int v = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

bool char_at(std::string_view s, std::size_t pos, char c) { return pos < s.size() && s[pos] == c; }

int days_in_month(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2024 and 2000 are leap years, 1900 is not. month must already be 1 to 12,
  // because it indexes the table.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

Result<Timestamp> parse_rfc3339(std::string_view s) {
  using R = Result<Timestamp>;
  Timestamp t;
  if (!digits_at(s, 0, 4, t.year) || !char_at(s, 4, '-')) return R::fail("the year could not be parsed");
  if (!digits_at(s, 5, 2, t.month) || !char_at(s, 7, '-')) return R::fail("the month could not be parsed");
  if (t.month < 1 || t.month > 12) return R::fail("the month is out of range");
  if (!digits_at(s, 8, 2, t.day)) return R::fail("the day could not be parsed");
  if (t.day < 1 || t.day > days_in_month(t.year, t.month)) return R::fail("the day is out of range");
  if (!char_at(s, 10, 'T') && !char_at(s, 10, 't')) return R::fail("the date and time separator is missing");
  if (!digits_at(s, 11, 2, t.hour) || !char_at(s, 13, ':')) return R::fail("the hour could not be parsed");
  if (t.hour > 23) return R::fail("the hour is out of range");
  if (!digits_at(s, 14, 2, t.minute) || !char_at(s, 16, ':')) return R::fail("the minute could not be parsed");
  if (t.minute > 59) return R::fail("the minute is out of range");
  if (!digits_at(s, 17, 2, t.second)) return R::fail("the second could not be parsed");
  // 60 is a leap second, which the form allows.
  if (t.second > 60) return R::fail("the second is out of range");
  std::size_t pos = 19;
  if (char_at(s, pos, '.')) {
    std::size_t start = ++pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    if (pos == start) return R::fail("the fraction of a second could not be parsed");
    std::string fraction(s.substr(start, pos - start));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    t.fraction = fraction;
  }
  if (char_at(s, pos, 'Z') || char_at(s, pos, 'z')) {
    ++pos;
  } else if (char_at(s, pos, '+') || char_at(s, pos, '-')) {
    int sign = s[pos] == '-' ? -1 : 1;
    int oh = 0, om = 0;
    if (!digits_at(s, pos + 1, 2, oh) || !char_at(s, pos + 3, ':') || !digits_at(s, pos + 4, 2, om)) {
      return R::fail("the offset could not be parsed");
    }
    if (oh > 23 || om > 59) return R::fail("the offset is out of range");
    // For example, '+08:00' gives 480 and '-01:30' gives -90. The offset takes six characters
    // including the sign, hence the step of six.
    t.offset_minutes = sign * (oh * 60 + om);
    pos += 6;
  } else {
    return R::fail("the offset is missing");
  }
  if (pos != s.size()) return R::fail("unexpected trailing characters");
  return R::ok(std::move(t));
}

std::string format_rfc3339(const Timestamp& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  std::string out = buf;
  if (!t.fraction.empty()) out += "." + t.fraction;
  // A zero offset is written as 'Z', so a parsed '+00:00' or '-00:00' comes back as 'Z'.
  if (t.offset_minutes == 0) {
    out += "Z";
  } else {
    // The sign is printed apart from the absolute value, so -90 becomes '-01:30'.
    int m = t.offset_minutes < 0 ? -t.offset_minutes : t.offset_minutes;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", t.offset_minutes < 0 ? '-' : '+', m / 60, m % 60);
    out += buf;
  }
  return out;
}

}  // namespace qv::updater
