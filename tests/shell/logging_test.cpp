// The log filter from QUORVANE_LOG, its fallback to "info", and the colour switch.
#include "logging.h"

#include <gtest/gtest.h>

namespace {

using qv::LogLevel;

TEST(LogFilter, InvalidOrMissingFilterFallsBackToInfo) {
  for (const char* value : {static_cast<const char*>(nullptr), "", "  ", "quorvane=", "quorvane=loud", "info,=debug",
                            "a b=info", "[span]=debug", "debug,nonsense!"}) {
    // nullptr is the unset case, and the trace shows it as "(unset)".
    SCOPED_TRACE(value ? value : "(unset)");
    // Each value is empty, blank or malformed, and each yields the same filter as no value: Info
    // and Error pass, Debug and Trace do not.
    qv::LogFilter f = qv::log_filter_or_info(value);
    EXPECT_TRUE(qv::log_enabled(f, LogLevel::Info, "quorvane::app"));
    EXPECT_TRUE(qv::log_enabled(f, LogLevel::Error, "quorvane::app"));
    EXPECT_FALSE(qv::log_enabled(f, LogLevel::Debug, "quorvane::app"));
    EXPECT_FALSE(qv::log_enabled(f, LogLevel::Trace, "Gtk"));
  }
}

TEST(LogFilter, DirectivesDecidePerTarget) {
  struct Case {
    const char* filter;
    LogLevel level;
    const char* target;
    bool enabled;
  };
  // A bare level sets the default for every target and is matched regardless of case. A target
  // directive covers that target and those below it at a "::" boundary, so "quorvane::shellx" is
  // not covered.
  const Case cases[] = {
      {"debug", LogLevel::Debug, "quorvane::app", true},
      {"debug", LogLevel::Trace, "quorvane::app", false},
      {"WARN", LogLevel::Info, "quorvane::app", false},
      {"WARN", LogLevel::Warn, "quorvane::app", true},
      {"off", LogLevel::Error, "quorvane::app", false},
      {"quorvane::shell=debug", LogLevel::Debug, "quorvane::shell", true},
      {"quorvane::shell=debug", LogLevel::Debug, "quorvane::shell::acl", true},
      {"quorvane::shell=debug", LogLevel::Debug, "quorvane::shellx", false},
      {"quorvane::shell=debug", LogLevel::Error, "quorvane::app", false},  // no directive covers it
      {"info,quorvane::assets=debug", LogLevel::Debug, "quorvane::assets", true},
      {"info,quorvane::assets=debug", LogLevel::Debug, "quorvane::app", false},
      {"debug,quorvane::assets=warn", LogLevel::Info, "quorvane::assets", false},
      {"quorvane", LogLevel::Trace, "quorvane::app", true},
      {" info , Gtk=error ", LogLevel::Warn, "Gtk", false},
  };
  // With only a target directive, other targets are off even at Error. A target directive
  // overrides the default in either direction, a bare target enables every level, and spaces
  // around directives are ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    std::optional<qv::LogFilter> f = qv::parse_log_filter(c.filter);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(qv::log_enabled(*f, c.level, c.target), c.enabled) << c.target;
  }
}

TEST(LogFilter, MostVerboseLevelForTheBridge) {
  // With no filter the most verbose level is Info. A trace directive for one target raises the
  // result to Trace despite the warn default.
  EXPECT_EQ(qv::most_verbose_level(qv::log_filter_or_info(nullptr)), LogLevel::Info);
  EXPECT_EQ(qv::most_verbose_level(*qv::parse_log_filter("warn,quorvane::shell=trace")), LogLevel::Trace);
  EXPECT_EQ(qv::most_verbose_level(*qv::parse_log_filter("off")), LogLevel::Off);
}

TEST(LogOutput, ColourUnlessNoColorIsSetAndNotEmpty) {
  // Colour is wanted when NO_COLOR is unset or empty; any value, "0" included, turns it off.
  EXPECT_TRUE(qv::colour_wanted(nullptr));
  EXPECT_TRUE(qv::colour_wanted(""));
  EXPECT_FALSE(qv::colour_wanted("1"));
  EXPECT_FALSE(qv::colour_wanted("0"));

  std::string plain = qv::format_log_line("2026-01-02T03:04:05.000000Z", LogLevel::Info, "quorvane::app", "started", false);
  // The level is right-aligned in five columns, which gives two spaces before INFO. The target, a
  // colon and the message follow, with a trailing newline.
  EXPECT_EQ(plain, "2026-01-02T03:04:05.000000Z  INFO quorvane::app: started\n");
  std::string coloured = qv::format_log_line("T", LogLevel::Error, "quorvane::app", "failed", true);
  // "\x1b[" begins an ANSI escape sequence.
  EXPECT_NE(coloured.find("\x1b["), std::string::npos);
  EXPECT_NE(coloured.find("ERROR"), std::string::npos);
  EXPECT_NE(coloured.find("failed\n"), std::string::npos);
}

}  // namespace
