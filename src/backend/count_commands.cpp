/*
 * Counts PDFs for the count commands without analysing them. Folders are counted in place.
 * Archives are validated, extracted to a temporary directory and counted there while the
 * ExtractionDir is still alive.
 */
#include "archive_extract.h"
#include "commands.h"
#include "path_text.h"
#include "scan.h"

namespace qv {

namespace {

Result<std::uint64_t> count_archive(const std::string& archive_path, ArchiveKind kind) {
  if (Status s = validate_archive_path(archive_path, kind); !s) return Result<std::uint64_t>::fail(*s.error);
  Result<ExtractionDir> dir =
      kind == ArchiveKind::Zip ? extract_zip_to_temp(archive_path) : extract_rar_to_temp(archive_path);
  if (!dir) return Result<std::uint64_t>::fail(std::move(dir.error));
  // The count is taken before `dir` goes out of scope, while the extracted tree still exists.
  return Result<std::uint64_t>::ok(count_pdf_entries(dir->path()));
}

}  // namespace

std::uint64_t count_pdf_entries(const std::filesystem::path& root) {
  std::uint64_t count = 0;
  for (const WalkEntry& e : walk_tree(root)) {
    // Only the entry's name is tested, so a directory called "x.pdf" counts as well.
    if (has_pdf_extension(e.path.native())) ++count;
  }
  return count;
}

Result<std::uint64_t> count_pdfs_in_folder(const std::string& folder_path) {
  if (Status s = validate_folder_path(folder_path); !s) return Result<std::uint64_t>::fail(*s.error);
  // The string converts implicitly to a filesystem path for the walk.
  return Result<std::uint64_t>::ok(count_pdf_entries(folder_path));
}

Result<std::uint64_t> count_pdfs_in_zip(const std::string& zip_path) {
  return count_archive(zip_path, ArchiveKind::Zip);
}

Result<std::uint64_t> count_pdfs_in_rar(const std::string& rar_path) {
  return count_archive(rar_path, ArchiveKind::Rar);
}

}  // namespace qv
