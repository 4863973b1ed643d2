#pragma once
// Log lines on standard output: time stamp, level, target (the module path of the
// code that logged) and message. The level filter comes from QUORVANE_LOG; colour
// codes are on unless NO_COLOR is set to a non-empty value.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace qv {

inline constexpr const char* kLogFilterVariable = "QUORVANE_LOG";

enum class LogLevel { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// "target=level", "level" (every target) or "target" (every level of that target).
struct LogDirective {
  std::string target;  // empty: every target
  LogLevel level = LogLevel::Trace;
};

struct LogFilter {
  std::vector<LogDirective> directives;
};

// Comma-separated directives; nothing when any of them is invalid or none is given.
std::optional<LogFilter> parse_log_filter(std::string_view text);
// The variable's filter when it is set and valid, else the single directive "info".
LogFilter log_filter_or_info(const char* variable_value);
bool log_enabled(const LogFilter& filter, LogLevel level, std::string_view target);
// The most verbose level any directive lets through.
LogLevel most_verbose_level(const LogFilter& filter);
// True unless the NO_COLOR value is present and not empty.
bool colour_wanted(const char* no_color_value);

std::string format_log_line(std::string_view timestamp, LogLevel level, std::string_view target,
                            std::string_view message, bool colour);

// Installs the process-wide log output from the environment; fails when one is
// installed already.
Status install_logging();
const LogFilter& active_log_filter();

void log_at(LogLevel level, std::string_view target, std::string_view message);
inline void log_error(std::string_view target, std::string_view m) { log_at(LogLevel::Error, target, m); }
inline void log_warn(std::string_view target, std::string_view m) { log_at(LogLevel::Warn, target, m); }
inline void log_info(std::string_view target, std::string_view m) { log_at(LogLevel::Info, target, m); }
inline void log_debug(std::string_view target, std::string_view m) { log_at(LogLevel::Debug, target, m); }

}  // namespace qv
