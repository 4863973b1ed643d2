/*
 * Reads CHANGELOG.md from the resource directory and turns its Markdown into release entries.
 * get_changelog checks that the directory is known and the file exists, reads it whole with POSIX
 * calls, refuses text that is not valid UTF-8, then hands it to parse_changelog. The parser walks
 * the lines from changelog_lines and keeps one open entry and one open section. A section is moved
 * into its entry when the next section or release heading arrives, and the last open pair is moved
 * in after the loop.
 */
#include "changelog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "unicode_regex.h"
#include "unicode_text.h"

namespace qv {

namespace {

// Splits at "\n", dropping one "\r" directly before it; a "\r" elsewhere stays, and a
// final "\n" opens no empty last line.
std::vector<std::string_view> changelog_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    std::size_t end = nl;
    // Only a "\r" directly before the "\n" is dropped, so "a\r\n" gives "a". The `end > start`
    // test keeps an empty line from looking before its own start.
    if (end > start && text[end - 1] == '\r') --end;
    lines.push_back(text.substr(start, end - start));
    start = nl + 1;
  }
  return lines;
}

// The whole file, or the OS's description of why it cannot be read.
Result<std::string> read_whole_file(const std::filesystem::path& path) {
  // Turns an errno value into the OS message followed by " (os error N)".
  auto os_error = [](int err) { return std::system_category().message(err) + " (os error " + std::to_string(err) + ")"; };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result<std::string>::fail(os_error(errno));
  std::string data;
  char buf[16384];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A read cut short by a signal is retried instead of being reported as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // errno is saved first because the close below may overwrite it.
      int err = errno;
      ::close(fd);
      return Result<std::string>::fail(os_error(err));
    }
    // A zero-byte read marks end of file; an empty file yields an empty string, which parses to no
    // entries.
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return Result<std::string>::ok(std::move(data));
}

}  // namespace

std::vector<ChangelogEntry> parse_changelog(std::string_view text) {
  // Compiled on every call: the file is read rarely and nothing here is shared.
  const Regex entry_heading(R"(^## \[(.+?)\] - (\d{4}-\d{2}-\d{2}))");
  const Regex section_heading(R"(^### (.+))");
  const Regex item(R"(^- (.+))");

  std::vector<ChangelogEntry> result;
  std::optional<ChangelogEntry> entry;
  std::optional<ChangelogSection> section;
  for (std::string_view line : changelog_lines(text)) {
    // "### " lines never match the entry pattern, because it needs a space right after "##".
    if (auto m = entry_heading.captures(line)) {
      if (entry) {
        if (section) entry->sections.push_back(std::move(*section));
        result.push_back(std::move(*entry));
      }
      section.reset();  // a section before any release is lost
      entry = ChangelogEntry{std::string(m->get(1)), std::string(m->get(2)), {}};
    } else if (auto m = section_heading.captures(line)) {
      // With no release open, the previous section is dropped here too, because it is simply
      // replaced.
      if (entry && section) entry->sections.push_back(std::move(*section));
      section = ChangelogSection{std::string(m->get(1)), {}};
    } else if (auto m = item.captures(line)) {
      // Items before the first section of a release, or outside any section, are ignored.
      if (section) section->items.emplace_back(m->get(1));
    }
  }
  if (entry) {
    if (section) entry->sections.push_back(std::move(*section));
    result.push_back(std::move(*entry));
  }
  return result;
}

Result<std::vector<ChangelogEntry>> get_changelog(const AppHandle& app) {
  using R = Result<std::vector<ChangelogEntry>>;
  // An empty path means the shell gave no directory, including when dispatch falls back to an
  // empty handle.
  if (app.resource_dir.empty()) return R::fail("unable to determine the resource directory");
  std::filesystem::path path = app.resource_dir / "CHANGELOG.md";
  struct stat st {};
  // stat only tests that the path exists; the message shows the path through lossy_utf8.
  if (::stat(path.c_str(), &st) != 0) return R::fail("CHANGELOG.md not found at " + lossy_utf8(path.native()));
  auto text = read_whole_file(path);
  if (!text) return R::fail("Failed to read CHANGELOG.md: " + text.error);
  // The UTF-8 check runs on the whole text after reading, so a bad byte anywhere fails the entire
  // request.
  if (!is_valid_utf8(*text)) return R::fail("Failed to read CHANGELOG.md: stream did not contain valid UTF-8");
  return R::ok(parse_changelog(*text));
}

}  // namespace qv
