#pragma once
// Finding the PDFs of a source and the other files reported as skipped. Only names
// and metadata are read; whatever cannot be read is left out without a word.
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_types.h"

namespace qv {

// The path's metadata, following links. A path text holding a NUL byte names no file
// (the system would only see the part before it), so it has no metadata.
bool read_metadata(const std::filesystem::path& path, struct stat& st);

// One item of the folder walk: the root as given, joined with the names below it.
struct WalkEntry {
  std::filesystem::path path;
  std::size_t depth = 0;  // 0 for the root
};

// The whole tree: the root first (followed when it is a link), then depth first,
// each folder's entries in the order the file system lists them. Links below the
// root are yielded but never entered; unreadable folders and entries are left out.
std::vector<WalkEntry> walk_tree(const std::filesystem::path& root);
// The walk's entries that name regular files, following links.
std::vector<WalkEntry> walk_regular_files(const std::filesystem::path& root);

// Entries with the PDF extension (a hidden name does not exclude a PDF).
std::vector<const WalkEntry*> filter_pdf_entries(const std::vector<WalkEntry>& entries);
bool is_skipped_entry(const WalkEntry& entry);
std::vector<SkippedFile> collect_skipped_entries(const std::vector<WalkEntry>& entries);

// Selected paths, in the given order with repeats kept.
bool is_pdf_file(const std::filesystem::path& path);
bool is_skipped_path(const std::filesystem::path& path);
std::vector<const std::string*> filter_pdf_paths(const std::vector<std::string>& paths);
std::vector<SkippedFile> collect_skipped_paths(const std::vector<std::string>& paths);

SkippedFile make_skipped_file(const std::filesystem::path& path);

}  // namespace qv
