/*
 * Handles '/'-separated paths purely as text, without touching the file system. split_last finds
 * the leading separators and the last real component after trimming trailing '/' and '.'
 * components. The file name, parent and extension are read from that split, and the extension
 * tests build on the file name.
 */
#include "path_text.h"

#include "unicode_text.h"

namespace qv {

namespace {

struct Split {
  std::size_t root_len = 0;    // leading separators
  std::size_t comp_start = 0;  // start of the last component
  std::size_t comp_end = 0;    // end of the last component (== comp_start: none)
};

std::size_t leading_separators(std::string_view p) {
  std::size_t n = 0;
  while (n < p.size() && p[n] == '/') ++n;
  return n;
}

// Drops trailing separators and "." components (a "." that opens a relative path is
// kept: it names the current folder) and returns where the rest ends.
std::size_t trimmed_end(std::string_view p, std::size_t root_len, std::size_t end) {
  // For "a/b/./", the trailing "/" is stripped, then the "." after a separator, then the next "/",
  // leaving "a/b". For "./", only the "/" goes.
  while (end > root_len) {
    if (p[end - 1] == '/') {
      --end;
      continue;
    }
    const std::size_t sep = p.rfind('/', end - 1);
    const std::size_t start = sep == std::string_view::npos ? 0 : sep + 1;
    if (p.substr(start, end - start) == "." && start > 0) {
      end = start;
      continue;
    }
    break;
  }
  return end;
}

Split split_last(std::string_view p) {
  Split s;
  s.root_len = leading_separators(p);
  const std::size_t end = trimmed_end(p, s.root_len, p.size());
  // An empty path, or one made only of separators such as "/", has no last component.
  if (end <= s.root_len) {
    s.comp_start = s.comp_end = s.root_len;
    return s;
  }
  const std::size_t sep = p.rfind('/', end - 1);
  s.comp_start = sep == std::string_view::npos ? 0 : sep + 1;
  s.comp_end = end;
  return s;
}

}  // namespace

std::optional<std::string_view> path_file_name(std::string_view path) {
  const Split s = split_last(path);
  if (s.comp_end == s.comp_start) return std::nullopt;
  const std::string_view name = path.substr(s.comp_start, s.comp_end - s.comp_start);
  // ".." never counts as a file name; "." reaches this check for inputs such as "." or "./".
  if (name == ".." || name == ".") return std::nullopt;
  return name;
}

std::optional<std::string_view> path_parent(std::string_view path) {
  const Split s = split_last(path);
  if (s.comp_end == s.comp_start) return std::nullopt;
  // The separators and "." components before the last one are trimmed as well. "a/b" gives "a",
  // "/b" falls back to "/", and "b" gives an empty parent.
  const std::size_t end = trimmed_end(path, s.root_len, s.comp_start);
  return path.substr(0, end > s.root_len ? end : s.root_len);
}

std::optional<std::string_view> path_extension(std::string_view path) {
  const auto name = path_file_name(path);
  if (!name) return std::nullopt;
  const std::size_t dot = name->rfind('.');
  // A leading dot is not an extension, so ".env" has none. "a." gives an empty extension, and
  // "x.tar.gz" gives "gz".
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name->substr(dot + 1);
}

bool extension_equals_ascii_ci(std::string_view path, std::string_view lower_ext) {
  const auto ext = path_extension(path);
  if (!ext || ext->size() != lower_ext.size()) return false;
  for (std::size_t i = 0; i < ext->size(); ++i) {
    char c = (*ext)[i];
    // Only ASCII letters are folded, so lower_ext must already be lowercase ASCII.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower_ext[i]) return false;
  }
  return true;
}

bool has_pdf_extension(std::string_view path) { return extension_equals_ascii_ci(path, "pdf"); }

bool is_hidden_file_name(std::string_view name) {
  // A "__MACOSX" prefix counts as hidden even though the name has no leading dot.
  return name.starts_with(".") || name.starts_with("__MACOSX");
}

std::string path_text(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

std::string file_name_text(const std::filesystem::path& path) {
  const auto name = path_file_name(path.native());
  // A path with no usable last component gives an empty string.
  return name ? lossy_utf8(*name) : std::string();
}

}  // namespace qv
