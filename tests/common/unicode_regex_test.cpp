/*
 * Checks that qv::Regex follows the Unicode rules the recognisers depend on. Digit, space and word
 * classes cover every script, ^ and $ bind to the whole text unless (?m) is given, and alternation
 * is leftmost-first. Repeated matching does not overlap and gets past empty matches, and named
 * groups are reported. Each case builds a fresh Regex, so a pattern that throws fails the test.
 */
#include "unicode_regex.h"

#include <gtest/gtest.h>

using qv::Regex;

TEST(Regex, UnicodeClassesMeanWhatTheRecognisersExpect) {
  struct Case { const char* pattern; const char* text; bool match; };
  const Case cases[] = {
      {R"(^\d+$)", "１２３", true},              // full-width digits are decimal digits
      {R"(^\d+$)", "١٢٣", true},
      {R"(^\s$)", "\u3000", true},             // ideographic space
      {R"(^\s$)", "\u00A0", true},             // no-break space
      {R"(^\s$)", "\u0085", true},             // next line
      {R"(^\s$)", "\u180E", false},            // not White_Space any more
      {R"(^\S$)", "\u3000", false},
      {R"(^[\s]+$)", " \u3000\t", true},
      {R"(发\b)", "发12345678901234567890", false},  // ideographs are word characters
      {R"(\b\d{20}\b)", "号码：12345678901234567890", true},
      {R"(\b\d{20}\b)", "号码12345678901234567890", false},
      {R"(^\w+$)", "发票abc_123", true},
      {R"(^[\u4e00-\u9fa5]+$)", "发票", true},
      {R"(^\u{4e00}$)", "一", true},
      {R"(^a$)", "a\n", false},                 // $ is the end of the text
      {R"((?m)^b$)", "a\nb\nc", true},
      {R"(^.$)", "\n", false},
      {R"(^b)", "a\nb", false},                 // ^ is the start of the text
  };
  for (const auto& c : cases) {
    // Pattern and text are streamed on failure so the failing row stands out among the others.
    EXPECT_EQ(Regex(c.pattern).is_match(c.text), c.match) << c.pattern << " on " << c.text;
  }
}

TEST(Regex, LeftmostFirstWithGroups) {
  Regex re(R"((\d+)(元)?)");
  auto m = re.captures("共 12 元 34");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->get(1), "12");
  EXPECT_FALSE(m->has(2));  // the blank stops the optional group
  Regex alt("a|ab");
  // The first alternative that matches at a position wins, so "a" is returned although "ab" is
  // longer.
  EXPECT_EQ(alt.captures("ab")->str(), "a");
}

TEST(Regex, AllMatchesAreNonOverlappingAndSurviveEmptyMatches) {
  Regex re(R"(\*[^*]+\*)");
  auto all = re.captures_all("*a*b*c*");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].str(), "*a*");
  EXPECT_EQ(all[1].str(), "*c*");
  // x* matches empty at each boundary of "aé": before a, before é and at the end, which makes
  // three. A fourth would appear if matching stepped inside é's two bytes.
  EXPECT_EQ(Regex("x*").captures_all("aé").size(), 3u);
}

TEST(Regex, NamedGroupsAndBadPatterns) {
  Regex re(R"((?P<num>\d+))");
  EXPECT_EQ(re.group_index("num"), 1);
  EXPECT_EQ(re.group_index("none"), -1);
  EXPECT_THROW(Regex("(unclosed"), std::invalid_argument);
}
