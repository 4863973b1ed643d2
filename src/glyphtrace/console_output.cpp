/*
 * Turns report texts into console lines and writes them to standard output or standard error.
 * install_console_output fixes the colour choice in g_colour and ignores SIGPIPE. emit_report then
 * stamps the real-time clock through format_timestamp and builds the line with format_report_line,
 * which passes the text through escape_message. It hands the whole line to write_all in one call.
 * A failed stdout write is reported on standard error through the same write_all, and a failure of
 * that write is dropped.
 */
#include "console_output.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <cerrno>
#include <unistd.h>

#include "unicode_text.h"

namespace glyphtrace {

namespace {

// Read by emit_report; stays true until install_console_output sets it.
bool g_colour = true;

constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kTarget = "glyphtrace";

// Writes all bytes or returns the errno of the failure (0 on success).
int write_all(int fd, std::string_view bytes) {
  // ::write may take only part of the bytes, so the loop drops what was written and sends the
  // rest; EINTR repeats the same call.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Only the last two decimal digits are written, with a leading zero: 5 gives "05", 123 gives "23".
void append_two(std::string& out, unsigned v) {
  out.push_back(static_cast<char>('0' + v / 10 % 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

// Gregorian date of a day count since 1970-01-01.
void civil_from_days(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
  // Worked case, day 0: days becomes 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10. That
  // gives day 1, month 1 and year 369 + 1600 + 1 = 1970. The month index mp counts from March,
  // which is why months 1 and 2 add one to the year.
  days += 719468;
  // Floor division for negative day counts, since C++ division truncates toward zero.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

bool colour_enabled(const char* no_color) {
  if (no_color == nullptr || *no_color == '\0') return true;
  // A value that is not valid text is treated like an unset variable.
  return !qv::is_valid_utf8(no_color);
}

void install_console_output() {
  g_colour = colour_enabled(std::getenv("NO_COLOR"));
  // A closed pipe must not end the run: the failed write is reported instead.
  std::signal(SIGPIPE, SIG_IGN);
}

std::string format_timestamp(std::int64_t seconds, std::uint32_t nanoseconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // Integer division truncates toward zero, so negative times move back a day. For -1 s, days 0
  // and rest -1 become days -1 and rest 86399, giving 1969-12-31T23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  std::int64_t year;
  unsigned month, day;
  civil_from_days(days, year, month, day);
  std::string out;
  // Years past four digits get a leading "+"; negative years get a "-" before at least four
  // digits, e.g. -5 prints "-0005".
  if (year >= 10000) {
    out = "+" + std::to_string(year);
  } else {
    char buf[16];
    std::snprintf(buf, sizeof buf, year < 0 ? "-%04lld" : "%04lld",
                  static_cast<long long>(year < 0 ? -year : year));
    out = buf;
  }
  out.push_back('-');
  append_two(out, month);
  out.push_back('-');
  append_two(out, day);
  out.push_back('T');
  append_two(out, static_cast<unsigned>(rest / 3600));
  out.push_back(':');
  append_two(out, static_cast<unsigned>(rest / 60 % 60));
  out.push_back(':');
  append_two(out, static_cast<unsigned>(rest % 60));
  char frac[16];
  // The nanoseconds are truncated, not rounded, to microseconds; the modulo keeps six digits even
  // for a value of a second or more.
  std::snprintf(frac, sizeof frac, ".%06uZ", static_cast<unsigned>(nanoseconds / 1000 % 1000000));
  out += frac;
  return out;
}

std::string escape_message(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : qv::utf8_to_u32(text)) {
    switch (c) {
      case 0x1B: out += "\\x1b"; break;
      case 0x07: out += "\\x07"; break;
      case 0x08: out += "\\x08"; break;
      case 0x0C: out += "\\x0c"; break;
      case 0x7F: out += "\\x7f"; break;
      default:
        if (c >= 0x80 && c <= 0x9F) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
          out += buf;
        } else {
          qv::append_utf8(out, c);
        }
    }
  }
  return out;
}

std::string format_report_line(std::string_view timestamp, bool colour, std::string_view text) {
  std::string line;
  // With colour, each part is wrapped in ESC plus its SGR code and a reset; without colour only
  // the bare parts remain. The level carries its own leading blank, so two blanks follow the time
  // stamp.
  auto styled = [&](std::string_view sgr, std::string_view part) {
    if (colour) line.append(kEsc).append(sgr);
    line.append(part);
    if (colour) line.append(kEsc).append("[0m");
  };
  styled("[2m", timestamp);
  line.push_back(' ');
  styled("[32m", " INFO");
  line.push_back(' ');
  styled("[2m", kTarget);
  styled("[2m", ":");
  line.push_back(' ');
  line += escape_message(text);
  line.push_back('\n');
  return line;
}

void emit_report(std::string_view text) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::string line =
      format_report_line(format_timestamp(now.tv_sec, static_cast<std::uint32_t>(now.tv_nsec)), g_colour, text);
  // With SIGPIPE ignored, a closed pipe shows up here as an errno. It is reported with its
  // strerror text and number, and the run continues.
  if (int err = write_all(STDOUT_FILENO, line)) {
    write_stderr("glyphtrace: 无法写入标准输出: " + std::string(std::strerror(err)) + " (os error " +
                 std::to_string(err) + ")\n\n");
  }
}

void write_stderr(std::string_view text) { write_all(STDERR_FILENO, text); }

}  // namespace glyphtrace
