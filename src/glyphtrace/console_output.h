#pragma once
// glyphtrace's console output: every report text becomes one line on standard
// output with a UTC time stamp, the level and the target in front, in colour unless
// NO_COLOR holds a non-empty value.
#include <cstdint>
#include <string>
#include <string_view>

namespace glyphtrace {

// Reads NO_COLOR once and prepares standard output; call before anything else.
void install_console_output();
// Emits one report line (prefix, escaped text, line feed) in a single write. A failed
// write is reported on standard error and the run goes on.
void emit_report(std::string_view text);
// Writes text to standard error as it is (usage and failure texts).
void write_stderr(std::string_view text);

// Colour codes are left out when NO_COLOR holds a non-empty, valid UTF-8 value
// (nullptr: the variable is unset).
bool colour_enabled(const char* no_color);
// "2025-11-20T08:05:09.123456Z" for a time since the Unix epoch; the fraction is cut
// to microseconds.
std::string format_timestamp(std::int64_t seconds, std::uint32_t nanoseconds);
// The text as the console shows it: a few control characters spelled out.
std::string escape_message(std::string_view text);
// The complete console line, line feed included.
std::string format_report_line(std::string_view timestamp, bool colour, std::string_view text);

}  // namespace glyphtrace
