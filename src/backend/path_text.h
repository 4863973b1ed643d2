#pragma once
// File names, parents and extensions of paths, read the way the page expects them:
// trailing separators and "." components are ignored, ".." has no file name, a root
// has neither file name nor parent. Paths are taken as raw bytes; texts made from
// them replace what is not valid UTF-8 with U+FFFD.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The last component, when it is a name (not "..", not a root, not empty).
std::optional<std::string_view> path_file_name(std::string_view path);
// The path without its last component: "/a/b.pdf" -> "/a", "/b.pdf" -> "/",
// "b.pdf" -> "". A root or the empty path has none.
std::optional<std::string_view> path_parent(std::string_view path);
// The part of the file name after its last ".": none when there is no file name, no
// "." or only a leading one (".pdf", ".profile"); empty for a name ending in ".".
std::optional<std::string_view> path_extension(std::string_view path);
// The extension equals "pdf" once ASCII letters are lower-cased.
bool has_pdf_extension(std::string_view path);
bool extension_equals_ascii_ci(std::string_view path, std::string_view lower_ext);
// A file name that starts with "." or "__MACOSX"; the empty name is not hidden.
bool is_hidden_file_name(std::string_view name);

// Lossy UTF-8 text of a path or name.
std::string path_text(const std::filesystem::path& path);
// The file name as lossy text, the empty text when there is none.
std::string file_name_text(const std::filesystem::path& path);

}  // namespace qv
