#pragma once
// Regular expressions over UTF-8 text, written in the usual Rust/RE2-style syntax
// and run by PCRE2 (UTF + UCP, JIT). The translation makes the classes mean:
//   \d  any Unicode decimal digit (\p{Nd})
//   \s  any character with the Unicode White_Space property
//   \w  Alphabetic, marks, decimal digits, connector punctuation, Join_Control
//   \b  a boundary between a \w character and a non-\w character (or the text's ends)
//   ^ $ the start and end of the text (of a line under (?m), lines end at "\n" only)
//   .   any character but "\n"
//   \u4e00, \u{4e00}, \U0001F600, \x{..}  code points
// Matching is leftmost-first. A compiled Regex is immutable and safe to share
// between threads.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct Span {
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::size_t start = npos;
  std::size_t end = npos;
  bool matched() const { return start != npos; }
};

struct Captures {
  std::string_view subject;
  std::vector<Span> groups;  // group 0 is the whole match

  bool has(std::size_t i) const { return i < groups.size() && groups[i].matched(); }
  // The group's text; empty when the group did not take part.
  std::string_view get(std::size_t i) const {
    return has(i) ? subject.substr(groups[i].start, groups[i].end - groups[i].start) : std::string_view{};
  }
  std::string_view str() const { return get(0); }
  std::size_t start() const { return groups[0].start; }
  std::size_t end() const { return groups[0].end; }
};

class Regex {
 public:
  // Throws std::invalid_argument with PCRE2's message when the pattern is invalid.
  explicit Regex(std::string_view pattern);
  ~Regex();
  Regex(Regex&& other) noexcept;
  Regex& operator=(Regex&& other) noexcept;
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  bool is_match(std::string_view text) const;
  // The leftmost match starting at or after byte offset `from`.
  std::optional<Captures> captures(std::string_view text, std::size_t from = 0) const;
  std::optional<Span> find(std::string_view text, std::size_t from = 0) const;
  // Every non-overlapping match, left to right.
  std::vector<Captures> captures_all(std::string_view text) const;
  std::size_t group_count() const { return groups_; }
  // Index of a named group, or -1.
  int group_index(std::string_view name) const;

  const std::string& translated() const { return translated_; }

 private:
  bool match_at(std::string_view text, std::size_t from, unsigned options, Captures& out) const;
  void* code_ = nullptr;
  std::size_t groups_ = 0;
  std::string translated_;
};

// Rust-style pattern text to the PCRE2 pattern that means the same.
std::string translate_pattern(std::string_view pattern);

}  // namespace qv
