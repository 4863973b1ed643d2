// Translates Rust-style patterns into PCRE2 syntax and runs them with PCRE2. translate_pattern
// rewrites \s, \w, \b and code point escapes into Unicode-property forms, tracking whether it is
// inside a bracket class. The Regex constructor compiles the result. Every search goes through
// match_at, which reuses a per-thread match-data block and turns PCRE2's offset vector into Spans.
// Captures hold views of the searched text, so that text must outlive them.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "unicode_regex.h"

#include <pcre2.h>

#include <stdexcept>

namespace qv {

namespace {

// The body has no brackets so that \w can be spliced into an enclosing class; outside a class it
// is wrapped in [ ].
constexpr std::string_view kWordClassBody = R"(\p{Alphabetic}\p{M}\p{Nd}\p{Pc}\p{Join_Control})";

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads a code point escape body after \u, \U or \x: either {hex...} or exactly
// `fixed` hex digits. Returns the number of pattern bytes consumed, 0 if malformed.
std::size_t read_code_point(std::string_view p, std::size_t i, std::size_t fixed, std::string& hex) {
  // "{4e00}" consumes 6 bytes and gives hex "4e00"; "{}" and an unclosed "{4e" give 0.
  if (i < p.size() && p[i] == '{') {
    std::size_t j = i + 1;
    while (j < p.size() && is_hex(p[j])) ++j;
    if (j == i + 1 || j >= p.size() || p[j] != '}') return 0;
    hex.assign(p.substr(i + 1, j - i - 1));
    return j + 1 - i;
  }
  // With fixed 2, "41" after \x consumes 2 bytes; "4" at the end of the pattern gives 0.
  if (i + fixed > p.size()) return 0;
  for (std::size_t k = 0; k < fixed; ++k)
    if (!is_hex(p[i + k])) return 0;
  hex.assign(p.substr(i, fixed));
  return fixed;
}

}  // namespace

// Inside a class, \b means backspace and \w must be spliced without brackets, so whether a class
// is open is tracked as the pattern is read.
std::string translate_pattern(std::string_view p) {
  const std::string word = "[" + std::string(kWordClassBody) + "]";
  std::string out;
  out.reserve(p.size() * 2);
  bool in_class = false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    if (c != '\\') {
      if (in_class) {
        // An escaped "]" goes through the backslash branch, so only an unescaped "]" closes the
        // class.
        if (c == ']') in_class = false;
        else if (c == '[' && i + 1 < p.size() && p[i + 1] == ':') {
          // POSIX class inside a class: copy through to its closing ":]".
          std::size_t close = p.find(":]", i + 2);
          if (close != std::string_view::npos) {
            out.append(p.substr(i, close + 2 - i));
            i = close + 1;
            continue;
          }
        }
      } else if (c == '[') {
        in_class = true;
        out.push_back(c);
        // A ']' (after an optional '^') right at the start is a literal.
        if (i + 1 < p.size() && p[i + 1] == '^') { out.push_back('^'); ++i; }
        // "[]a]" becomes "[\]a]" and "[^]a]" becomes "[^\]a]".
        if (i + 1 < p.size() && p[i + 1] == ']') { out.append("\\]"); ++i; }
        continue;
      }
      out.push_back(c);
      continue;
    }
    // A backslash at the very end of the pattern is copied as it stands.
    if (i + 1 >= p.size()) { out.push_back(c); break; }
    char e = p[++i];
    std::string hex;
    switch (e) {
      case 's': out.append("\\p{White_Space}"); break;
      case 'S': out.append("\\P{White_Space}"); break;
      case 'w': out.append(in_class ? std::string(kWordClassBody) : word); break;
      case 'W':
        // A negated body cannot be spliced inside a class, so PCRE2's own \W is kept; PCRE2_UCP
        // makes it Unicode-aware.
        if (in_class) out.append("\\W");
        else out.append("[^").append(kWordClassBody).append("]");
        break;
      case 'b':
        if (in_class) out.append("\\x{08}");
        else out.append("(?:(?<=" + word + ")(?!" + word + ")|(?<!" + word + ")(?=" + word + "))");
        break;
      case 'B':
        // \B holds where both sides are word characters or both are not.
        out.append("(?:(?<=" + word + ")(?=" + word + ")|(?<!" + word + ")(?!" + word + "))");
        break;
      case 'u':
      case 'U':
      case 'x': {
        std::size_t fixed = e == 'u' ? 4 : e == 'U' ? 8 : 2;
        std::size_t used = read_code_point(p, i + 1, fixed, hex);
        // A malformed escape is copied unchanged, and the bytes after it are read as ordinary
        // pattern text.
        if (used == 0) { out.push_back('\\'); out.push_back(e); break; }
        out.append("\\x{").append(hex).append("}");
        // i sits on the escape letter, so adding the consumed count and the loop's ++i lands just
        // past the code point.
        i += used;
        break;
      }
      default:
        out.push_back('\\');
        out.push_back(e);
    }
  }
  return out;
}

namespace {

struct MatchData {
  pcre2_match_data* data = nullptr;
  uint32_t pairs = 0;
  ~MatchData() { if (data) pcre2_match_data_free(data); }
};

// Each thread keeps its own block, so one compiled Regex can be searched from several threads at
// once. The block only grows, with at least 32 pairs, and is freed when the thread ends.
pcre2_match_data* thread_match_data(uint32_t pairs) {
  thread_local MatchData md;
  if (md.pairs < pairs) {
    if (md.data) pcre2_match_data_free(md.data);
    md.pairs = pairs < 32 ? 32 : pairs;
    md.data = pcre2_match_data_create(md.pairs, nullptr);
  }
  return md.data;
}

}  // namespace

Regex::Regex(std::string_view pattern) : translated_(translate_pattern(pattern)) {
  pcre2_compile_context* ctx = pcre2_compile_context_create(nullptr);
  pcre2_set_newline(ctx, PCRE2_NEWLINE_LF);
  int err = 0;
  PCRE2_SIZE offset = 0;
  // UCP gives the classes Unicode meaning; DOLLAR_ENDONLY stops $ matching before a final "\n".
  // MATCH_INVALID_UTF lets invalid UTF-8 text be searched instead of rejected.
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated_.data()), translated_.size(),
                                   PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_INVALID_UTF,
                                   &err, &offset, ctx);
  pcre2_compile_context_free(ctx);
  if (!code) {
    PCRE2_UCHAR buf[256];
    pcre2_get_error_message(err, buf, sizeof buf);
    // The offset refers to the translated pattern, not to the pattern text shown in the message.
    throw std::invalid_argument("bad pattern '" + std::string(pattern) + "' at " + std::to_string(offset) + ": " +
                                reinterpret_cast<const char*>(buf));
  }
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // falls back to the interpreter if JIT is unavailable
  uint32_t count = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
  // One extra slot for group 0, the whole match.
  groups_ = count + 1;
  code_ = code;
}

Regex::~Regex() {
  if (code_) pcre2_code_free(static_cast<pcre2_code*>(code_));
}

Regex::Regex(Regex&& o) noexcept : code_(o.code_), groups_(o.groups_), translated_(std::move(o.translated_)) {
  // The moved-from object is left with no code, so its destructor frees nothing.
  o.code_ = nullptr;
}

Regex& Regex::operator=(Regex&& o) noexcept {
  if (this != &o) {
    if (code_) pcre2_code_free(static_cast<pcre2_code*>(code_));
    code_ = o.code_;
    groups_ = o.groups_;
    translated_ = std::move(o.translated_);
    o.code_ = nullptr;
  }
  return *this;
}

bool Regex::match_at(std::string_view text, std::size_t from, unsigned options, Captures& out) const {
  auto* code = static_cast<pcre2_code*>(code_);
  pcre2_match_data* md = thread_match_data(static_cast<uint32_t>(groups_));
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, options, md, nullptr);
  if (rc < 0) return false;
  PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
  out.subject = text;
  out.groups.assign(groups_, Span{});
  // rc is one more than the highest group set. Groups past it, and unset groups, stay as unmatched
  // Spans.
  for (std::size_t g = 0; g < groups_ && g < static_cast<std::size_t>(rc); ++g) {
    if (ov[2 * g] == PCRE2_UNSET) continue;
    out.groups[g] = Span{ov[2 * g], ov[2 * g + 1]};
  }
  return true;
}

bool Regex::is_match(std::string_view text) const {
  Captures c;
  return match_at(text, 0, 0, c);
}

std::optional<Captures> Regex::captures(std::string_view text, std::size_t from) const {
  // An offset past the end is refused before PCRE2 sees it.
  if (from > text.size()) return std::nullopt;
  Captures c;
  if (!match_at(text, from, 0, c)) return std::nullopt;
  return c;
}

std::optional<Span> Regex::find(std::string_view text, std::size_t from) const {
  auto c = captures(text, from);
  if (!c) return std::nullopt;
  return c->groups[0];
}

std::vector<Captures> Regex::captures_all(std::string_view text) const {
  std::vector<Captures> all;
  std::size_t pos = 0;
  unsigned options = 0;
  // For "a*" on "ba": an empty match at 0, then no non-empty anchored match at 0, so the search
  // steps to 1. It then finds "a" at 1..2, an empty match at 2, and stops when pos reaches 3.
  while (pos <= text.size()) {
    Captures c;
    if (!match_at(text, pos, options, c)) {
      if (options == 0) break;
      // No non-empty match at pos: step one character and search normally.
      options = 0;
      ++pos;
      while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
      continue;
    }
    std::size_t s = c.start(), e = c.end();
    all.push_back(std::move(c));
    pos = e;
    // After an empty match, the next try at the same position must be non-empty and anchored
    // there, so one empty match is not found again.
    options = (s == e) ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
  }
  return all;
}

int Regex::group_index(std::string_view name) const {
  std::string n(name);
  // The name is copied to get a NUL-terminated string; PCRE2 gives a negative code for an unknown
  // name, reported as -1.
  int idx = pcre2_substring_number_from_name(static_cast<pcre2_code*>(code_), reinterpret_cast<PCRE2_SPTR>(n.c_str()));
  return idx < 0 ? -1 : idx;
}

}  // namespace qv
