/*
 * Tests for the changelog reader. One group feeds text straight to `qv::parse_changelog` and
 * compares a compact string form of the parsed releases against the expected results. Another
 * calls `qv::get_changelog` through an `AppHandle` pointing at a temporary folder, to check
 * re-reading, missing files, directories and non-UTF-8 content. A last test parses the
 * CHANGELOG.md copied into the build directory and checks it against the project version and the
 * set of known categories.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "changelog.h"
#include "pdf_fixture.h"
#include "zip_fixture.h"

namespace fs = std::filesystem;

namespace {

// version|date|category:item,item;category:...  — a compact picture of the result.
std::string shape(const std::vector<qv::ChangelogEntry>& entries) {
  // Every item is followed by ",", every section by ";", and every release is wrapped in brackets.
  // An empty release thus reads "[v|d|]", and an empty result is the empty string.
  std::string out;
  for (const auto& e : entries) {
    out += "[" + e.version + "|" + e.date + "|";
    for (const auto& s : e.sections) {
      out += s.category + ":";
      for (const auto& i : s.items) out += i + ",";
      out += ";";
    }
    out += "]";
  }
  return out;
}

TEST(ParseChangelog, ReadsReleasesSectionsAndItems) {
  struct Case {
    const char* label;
    std::string text;
    std::string want;
  };
  // Each case pairs input text with the expected `shape` output, which shows the parser's rules. A
  // release heading must have the version in brackets followed by " - " with a plain hyphen.
  // Sections use exactly three number signs, and items must start "- " at column 0. Anything
  // before the first heading or the first section is dropped.
  std::vector<Case> cases{
      {"the basic three lines", "## [1.6.3] - 2024-05-01\n### Added\n- 支持拖拽", "[1.6.3|2024-05-01|Added:支持拖拽,;]"},
      {"trailing text after the heading", "## [1.0.0] - 2024-01-01 (hotfix)\n### Fixed\n- a\n",
       "[1.0.0|2024-01-01|Fixed:a,;]"},
      {"shortest version match", "## [1.0] - 2024-01-01] - 2024-02-02\n", "[1.0|2024-01-01|]"},
      {"the version reaches the first bracket that a date follows", "## [1.0] - [x] - 2024-01-01\n",
       "[1.0] - [x|2024-01-01|]"},
      {"no brackets, en dash", "## 1.0.0 - 2024-01-01\n## [1.0.0] – 2024-01-01\n### A\n- x\n", ""},
      {"four number signs, hyphen without blank, indented lines",
       "## [1.0.0] - 2024-01-01\n#### Added\n### Fixed\n-no\n - indented\n ### Indented\n- yes\n",
       "[1.0.0|2024-01-01|Fixed:yes,;]"},
      {"sections and items before the first release are lost",
       "### Early\n- lost\n## [1.0.0] - 2024-01-01\n- also lost\n### Kept\n- kept\n", "[1.0.0|2024-01-01|Kept:kept,;]"},
      {"a release without sections stays", "## [2.0.0] - 2024-02-02\n## [1.0.0] - 2024-01-01\n### A\n- a\n",
       "[2.0.0|2024-02-02|][1.0.0|2024-01-01|A:a,;]"},
      {"two sections of the same name", "## [1.0.0] - 2024-01-01\n### A\n- a\n### A\n- b\n",
       "[1.0.0|2024-01-01|A:a,;A:b,;]"},
      {"CRLF line ends", "## [1.0.0] - 2024-01-01\r\n### A\r\n- a\r\n- b\r\n", "[1.0.0|2024-01-01|A:a,b,;]"},
      {"a last line without line feed keeps its carriage return", "## [1.0.0] - 2024-01-01\n### A\n- a\r",
       "[1.0.0|2024-01-01|A:a\r,;]"},
      {"a lone carriage return stays inside the line", "## [1.0.0] - 2024-01-01\n### A\n- a\rb\n",
       "[1.0.0|2024-01-01|A:a\rb,;]"},
      {"a byte-order mark hides the first heading",
       "\xEF\xBB\xBF## [2.0.0] - 2024-02-02\n### A\n- lost\n## [1.0.0] - 2024-01-01\n### B\n- b\n",
       "[1.0.0|2024-01-01|B:b,;]"},
      {"Unicode digits in the date", "## [1.0] - ２０２４-０１-０１\n", "[1.0|２０２４-０１-０１|]"},
      {"empty text", "", ""},
      {"blank-only items do not match", "## [1.0.0] - 2024-01-01\n### A\n- \n-  x\n", "[1.0.0|2024-01-01|A: x,;]"},
  };
  for (const Case& c : cases) EXPECT_EQ(shape(qv::parse_changelog(c.text)), c.want) << c.label;
}

class GetChangelog : public ::testing::Test {
 protected:
  fixture::TempDir tmp;
  // The second field is the folder where `get_changelog` looks for CHANGELOG.md. Pointing it at
  // tmp isolates each test.
  qv::AppHandle app{nullptr, tmp.path};
};

TEST_F(GetChangelog, ReadsTheFileAnewOnEveryCall) {
  fixture::write_file(tmp / "CHANGELOG.md", "## [1.0.0] - 2024-01-01\n### A\n- a\n");
  auto first = qv::get_changelog(app);
  ASSERT_TRUE(first) << first.error;
  EXPECT_EQ(shape(*first), "[1.0.0|2024-01-01|A:a,;]");
  // The file is changed between calls. Each result reflects the current contents, so nothing is
  // cached across calls.
  fixture::write_file(tmp / "CHANGELOG.md", "## [1.0.1] - 2024-01-02\n");
  auto second = qv::get_changelog(app);
  ASSERT_TRUE(second) << second.error;
  EXPECT_EQ(shape(*second), "[1.0.1|2024-01-02|]");
  fixture::write_file(tmp / "CHANGELOG.md", "");
  auto empty = qv::get_changelog(app);
  // An empty file is a success with no releases, not an error.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST_F(GetChangelog, ReportsAMissingOrUnreadableFile) {
  auto missing = qv::get_changelog(app);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error, "CHANGELOG.md not found at " + (tmp.path / "CHANGELOG.md").string());

  // The path is shown as text: bytes that are not UTF-8 become U+FFFD.
  qv::AppHandle odd_dir{nullptr, tmp / "d\xff"};
  EXPECT_EQ(qv::get_changelog(odd_dir).error, "CHANGELOG.md not found at " + tmp.path.string() + "/d\uFFFD/CHANGELOG.md");

  // A directory named CHANGELOG.md exists, so it is found, but reading it as a file fails. That
  // gives the read-error text, not the not-found text.
  fs::create_directory(tmp / "CHANGELOG.md");  // passes the metadata test, cannot be read
  auto folder = qv::get_changelog(app);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error.rfind("Failed to read CHANGELOG.md: ", 0), 0u) << folder.error;
  EXPECT_GT(folder.error.size(), std::string("Failed to read CHANGELOG.md: ").size());
  fs::remove(tmp / "CHANGELOG.md");

  // The item holds bytes that are not valid UTF-8. The whole read is refused with the read-error
  // prefix rather than decoded lossily.
  fixture::write_file(tmp / "CHANGELOG.md", "## [1.0.0] - 2024-01-01\n### A\n- \xB7\xA2\n");
  auto not_utf8 = qv::get_changelog(app);
  ASSERT_FALSE(not_utf8);
  EXPECT_EQ(not_utf8.error.rfind("Failed to read CHANGELOG.md: ", 0), 0u) << not_utf8.error;
}

// The change history shipped with the program parses, newest release first, names the
// version the build carries, and files every item under a category the dialog has a
// symbol for.
TEST(ShippedChangelog, ParsesWithTheCurrentVersionFirst) {
  // QV_BUILD_DIR and QV_SOURCE_DIR are build-time macros, so this test checks the file that ships
  // with the build.
  qv::AppHandle app{nullptr, fs::path(QV_BUILD_DIR)};
  auto entries = qv::get_changelog(app);
  ASSERT_TRUE(entries) << entries.error;
  ASSERT_FALSE(entries->empty());
  EXPECT_EQ(entries->front().version, QV_PROJECT_VERSION);
  const std::set<std::string> known = {"Added", "Changed", "Fixed", "Removed", "Deprecated", "Security"};
  std::set<std::string> versions;
  for (const auto& e : *entries) {
    // `set::insert` reports false for a duplicate, which catches a release listed twice.
    EXPECT_TRUE(versions.insert(e.version).second) << "release listed twice: " << e.version;
    EXPECT_FALSE(e.sections.empty()) << e.version;
    std::set<std::string> categories;
    for (const auto& s : e.sections) {
      EXPECT_TRUE(known.count(s.category)) << e.version << ": unknown category " << s.category;
      EXPECT_TRUE(categories.insert(s.category).second) << e.version << ": " << s.category << " twice";
      EXPECT_FALSE(s.items.empty()) << e.version << " " << s.category;
    }
  }
  // The build copy must match the source byte for byte, so a stale copy in the build directory
  // fails this test.
  EXPECT_EQ(fixture::read_file(fs::path(QV_BUILD_DIR) / "CHANGELOG.md"),
            fixture::read_file(fs::path(QV_SOURCE_DIR) / "CHANGELOG.md"));
}

}  // namespace
