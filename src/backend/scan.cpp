/*
 * Walks a folder tree or checks selected paths, then splits what it finds into PDFs and files
 * reported as skipped. It reads only directory listings and stat metadata. walk_tree lists the
 * root and then its descendants depth first, and walk_regular_files keeps what stats as a regular
 * file. The entry filters judge by extension and hidden name only, while the path checks also
 * require a regular file. Pointer results point into the caller's vector.
 */
#include "scan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string_view>

#include "path_text.h"
#include "unicode_text.h"

namespace qv {

namespace {

// stat follows links, so a link to a regular file counts and a broken link does not.
bool is_regular_file_following_links(const std::filesystem::path& path) {
  struct stat st {};
  return read_metadata(path, st) && S_ISREG(st.st_mode);
}

struct Listed {
  std::string name;
  bool is_dir;  // a real folder, not a link to one
};

// The folder's entries in listing order; a folder that cannot be opened lists
// nothing, and an entry whose kind cannot be read is left out.
std::vector<Listed> list_folder(const std::filesystem::path& dir) {
  std::vector<Listed> out;
  DIR* handle = ::opendir(dir.c_str());
  if (handle == nullptr) return out;
  while (const dirent* e = ::readdir(handle)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    bool is_dir = false;
    // File systems that do not fill d_type report DT_UNKNOWN. lstat, unlike stat, marks a link to
    // a folder as not a folder, so such a link is never entered.
    if (e->d_type == DT_UNKNOWN) {
      struct stat st {};
      if (::lstat((dir / e->d_name).c_str(), &st) != 0) continue;
      is_dir = S_ISDIR(st.st_mode);
    } else {
      is_dir = e->d_type == DT_DIR;
    }
    out.push_back({e->d_name, is_dir});
  }
  ::closedir(handle);
  return out;
}

// Each child is added before its subtree, so for /r holding a/x.pdf the result continues with /r/a
// at depth 1, then /r/a/x.pdf at depth 2.
void walk_below(const std::filesystem::path& dir, std::size_t depth, std::vector<WalkEntry>& out) {
  for (Listed& item : list_folder(dir)) {
    std::filesystem::path child = dir / item.name;
    out.push_back({child, depth});
    if (item.is_dir) walk_below(child, depth + 1, out);
  }
}

}  // namespace

bool read_metadata(const std::filesystem::path& path, struct stat& st) {
  return path.native().find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0;
}

std::vector<WalkEntry> walk_tree(const std::filesystem::path& root) {
  std::vector<WalkEntry> out;
  struct stat st {};
  // A root without metadata, such as a missing path or a broken link, gives an empty walk; the
  // root itself is not listed either.
  if (!read_metadata(root, st)) return out;
  out.push_back({root, 0});
  // Because the root's metadata follows links, a root that links to a folder is walked, with its
  // children at depth 1.
  if (S_ISDIR(st.st_mode)) walk_below(root, 1, out);
  return out;
}

std::vector<WalkEntry> walk_regular_files(const std::filesystem::path& root) {
  std::vector<WalkEntry> all = walk_tree(root);
  std::vector<WalkEntry> out;
  for (WalkEntry& e : all) {
    // Each entry is stat'ed again here, so an entry that vanished after it was listed is dropped.
    if (is_regular_file_following_links(e.path)) out.push_back(std::move(e));
  }
  return out;
}

std::vector<const WalkEntry*> filter_pdf_entries(const std::vector<WalkEntry>& entries) {
  std::vector<const WalkEntry*> out;
  for (const WalkEntry& e : entries) {
    if (has_pdf_extension(e.path.native())) out.push_back(&e);
  }
  return out;
}

bool is_skipped_entry(const WalkEntry& entry) {
  // There is no file-kind check here: "notes.txt" is skipped, while ".DS_Store" and "a.PDF" are
  // not, whatever kind of entry they are.
  return !has_pdf_extension(entry.path.native()) && !is_hidden_file_name(file_name_text(entry.path));
}

std::vector<SkippedFile> collect_skipped_entries(const std::vector<WalkEntry>& entries) {
  std::vector<SkippedFile> out;
  for (const WalkEntry& e : entries) {
    if (is_skipped_entry(e)) out.push_back(make_skipped_file(e.path));
  }
  return out;
}

bool is_pdf_file(const std::filesystem::path& path) {
  return is_regular_file_following_links(path) && has_pdf_extension(path.native());
}

bool is_skipped_path(const std::filesystem::path& path) {
  return is_regular_file_following_links(path) && !has_pdf_extension(path.native()) &&
         !is_hidden_file_name(file_name_text(path));
}

std::vector<const std::string*> filter_pdf_paths(const std::vector<std::string>& paths) {
  std::vector<const std::string*> out;
  for (const std::string& p : paths) {
    if (is_pdf_file(p)) out.push_back(&p);
  }
  return out;
}

std::vector<SkippedFile> collect_skipped_paths(const std::vector<std::string>& paths) {
  std::vector<SkippedFile> out;
  for (const std::string& p : paths) {
    if (is_skipped_path(p)) out.push_back(make_skipped_file(p));
  }
  return out;
}

SkippedFile make_skipped_file(const std::filesystem::path& path) {
  SkippedFile s;
  s.file_name = file_name_text(path);
  s.file_path = path_text(path);
  // "b.TXT" gives ".TXT" with its case kept, and "a.tar.gz" gives ".gz"; a name without an
  // extension leaves the field as the default-built record has it.
  if (const auto ext = path_extension(path.native())) s.extension = "." + lossy_utf8(*ext);
  return s;
}

}  // namespace qv
