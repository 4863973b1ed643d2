/*
 * Keeps one process-wide log state. install_logging reads the filter and the colour choice from
 * the environment once. After that, log_at checks each message against the filter, formats it and
 * writes it to standard output under a lock. A filter is a list of directives, and for a given
 * target the longest covering directive decides the level.
 */
#include "logging.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace qv {

namespace {

// Backs the public functions; installed stays false until install_logging succeeds, and log_at
// prints nothing before then.
struct LogState {
  bool installed = false;
  bool colour = true;
  // Until installation, the filter lets through Info and above for every target.
  LogFilter filter{{{"", LogLevel::Info}}};
  std::mutex write_lock;
};

LogState& state() {
  static LogState s;
  return s;
}

std::optional<LogLevel> parse_level(std::string_view text) {
  std::string lower;
  // Only ASCII letters are lowered, so level names match in any case.
  for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "off") return LogLevel::Off;
  if (lower == "error") return LogLevel::Error;
  if (lower == "warn") return LogLevel::Warn;
  if (lower == "info") return LogLevel::Info;
  if (lower == "debug") return LogLevel::Debug;
  if (lower == "trace") return LogLevel::Trace;
  return std::nullopt;
}

bool valid_target(std::string_view target) {
  if (target.empty()) return false;
  for (char c : target) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == ':' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A directive's target covers the target itself and every module below it.
bool target_covers(std::string_view directive, std::string_view target) {
  if (directive.empty()) return true;
  if (target.substr(0, directive.size()) != directive) return false;
  // A prefix counts only at a whole module boundary: "qv::shell" covers "qv::shell" and
  // "qv::shell::acl" but not "qv::shellx".
  return target.size() == directive.size() || target.substr(directive.size(), 2) == "::";
}

const char* level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "ERROR";
    case LogLevel::Warn: return " WARN";
    case LogLevel::Info: return " INFO";
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Trace: return "TRACE";
    case LogLevel::Off: break;
  }
  return "  OFF";
}

const char* level_colour(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "\x1b[31m";
    case LogLevel::Warn: return "\x1b[33m";
    case LogLevel::Info: return "\x1b[32m";
    case LogLevel::Debug: return "\x1b[34m";
    case LogLevel::Trace: return "\x1b[35m";
    case LogLevel::Off: break;
  }
  return "";
}

std::string now_timestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  // The sub-second part is the remainder of the epoch time in microseconds, printed as six digits.
  auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
  std::tm tm{};
  // gmtime_r gives UTC, which matches the Z suffix.
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06ldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long>(micros));
  return buf;
}

}  // namespace

std::optional<LogFilter> parse_log_filter(std::string_view text) {
  LogFilter filter;
  std::size_t start = 0;
  // Using <= lets the text after the last comma be read; empty parts, as in "info,,", are skipped.
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = trimmed(text.substr(start, end - start));
    start = end + 1;
    if (part.empty()) continue;
    std::size_t eq = part.find('=');
    if (eq == std::string_view::npos) {
      // A bare word is tried as a level first. So "debug" sets the level for every target, while
      // "qv" enables every level of that target.
      if (auto level = parse_level(part)) {
        filter.directives.push_back({"", *level});
      } else if (valid_target(part)) {
        filter.directives.push_back({std::string(part), LogLevel::Trace});
      } else {
        return std::nullopt;
      }
      continue;
    }
    std::string_view target = trimmed(part.substr(0, eq));
    auto level = parse_level(trimmed(part.substr(eq + 1)));
    // One bad directive makes the whole filter invalid, not just that part.
    if (!level || !valid_target(target)) return std::nullopt;
    filter.directives.push_back({std::string(target), *level});
  }
  if (filter.directives.empty()) return std::nullopt;
  return filter;
}

LogFilter log_filter_or_info(const char* variable_value) {
  if (variable_value) {
    if (auto parsed = parse_log_filter(variable_value)) return *parsed;
  }
  return LogFilter{{{"", LogLevel::Info}}};
}

bool log_enabled(const LogFilter& filter, LogLevel level, std::string_view target) {
  // The most specific directive that covers the target decides; the later of two
  // equally specific ones wins.
  const LogDirective* best = nullptr;
  for (const LogDirective& d : filter.directives) {
    if (!target_covers(d.target, target)) continue;
    // Using >= lets the later of two equally long targets replace the earlier one. With
    // "info,qv::shell=debug", a Debug message from "qv::shell::acl" matches both directives and
    // the longer one allows it. A Debug message from "qv::assets" matches only "info" and is
    // dropped.
    if (!best || d.target.size() >= best->target.size()) best = &d;
  }
  // Levels compare by their enum numbers, so a message passes when its level is not above the
  // directive's; an Off directive lets nothing through.
  return best && level != LogLevel::Off && static_cast<int>(level) <= static_cast<int>(best->level);
}

LogLevel most_verbose_level(const LogFilter& filter) {
  LogLevel most = LogLevel::Off;
  for (const LogDirective& d : filter.directives) {
    // In the same numeric order, a higher number means more verbose.
    if (static_cast<int>(d.level) > static_cast<int>(most)) most = d.level;
  }
  return most;
}

bool colour_wanted(const char* no_color_value) { return no_color_value == nullptr || no_color_value[0] == '\0'; }

std::string format_log_line(std::string_view timestamp, LogLevel level, std::string_view target,
                            std::string_view message, bool colour) {
  std::string line;
  if (colour) {
    line += "\x1b[2m";
    line += timestamp;
    line += "\x1b[0m ";
    line += level_colour(level);
    line += level_name(level);
    line += "\x1b[0m \x1b[2m";
    line += target;
    line += ":\x1b[0m ";
  } else {
    line += timestamp;
    line += ' ';
    line += level_name(level);
    line += ' ';
    line += target;
    line += ": ";
  }
  line += message;
  line += '\n';
  return line;
}

Status install_logging() {
  LogState& s = state();
  // The lock also guards the check and set of installed, so two concurrent installs cannot both
  // succeed.
  std::lock_guard<std::mutex> lock(s.write_lock);
  if (s.installed) return Status::fail("a global default log output has already been set");
  s.filter = log_filter_or_info(std::getenv(kLogFilterVariable));
  s.colour = colour_wanted(std::getenv("NO_COLOR"));
  s.installed = true;
  return Status::ok();
}

const LogFilter& active_log_filter() { return state().filter; }

void log_at(LogLevel level, std::string_view target, std::string_view message) {
  LogState& s = state();
  if (!s.installed || !log_enabled(s.filter, level, target)) return;
  std::string line = format_log_line(now_timestamp(), level, target, message, s.colour);
  // The line is formatted outside the lock; only the write and flush are serialised, so lines from
  // several threads do not mix.
  std::lock_guard<std::mutex> lock(s.write_lock);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace qv
