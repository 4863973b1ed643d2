/*
 * Unpacks a gzip-compressed tar of one program folder beside the installed folder and swaps it in.
 * install_bundle makes a private staging folder with mkdtemp. unpack_bundle then walks the archive
 * headers, strips the single top folder from each name with split_bundle_entry, and streams each
 * regular file's data through write_entry_file. Once the staged folder holds the program and the
 * portable marker, the installed folder is renamed aside, the staged one is renamed into its
 * place, and the old one is removed; both renames and the removal go through FolderOps.
 */
#include "bundle_install.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace qv::updater {

namespace fs = std::filesystem;

namespace {

std::string errno_text(int err) { return std::strerror(err); }

// Must run right after archive_read_next_header returned this entry, since it drains that entry's
// data from reader. O_EXCL with O_NOFOLLOW fails if anything, a symlink included, already exists
// at target, so a duplicate file name in the bundle fails the whole unpack.
Status write_entry_file(archive* reader, const fs::path& target, mode_t mode, la_int64_t size_in_header) {
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return Status::fail("cannot create " + target.string() + ": " + errno_text(errno));
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  la_int64_t written = 0;
  while (true) {
    int r = archive_read_data_block(reader, &block, &size, &offset);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK) {
      ::close(fd);
      return Status::fail(std::string("the update bundle is damaged: ") + archive_error_string(reader));
    }
    // Sparse entries leave holes that read back as zeros.
    if (offset != written && ::lseek(fd, offset, SEEK_SET) < 0) {
      ::close(fd);
      return Status::fail("cannot write " + target.string() + ": " + errno_text(errno));
    }
    const char* p = static_cast<const char*>(block);
    size_t left = size;
    while (left > 0) {
      ssize_t n = ::write(fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        int err = errno;
        ::close(fd);
        return Status::fail("cannot write " + target.string() + ": " + errno_text(err));
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
    // written marks where the data so far ends: a 4096-byte block at offset 0 followed by a block
    // at offset 8192 leaves written at 4096, so the seek skips a 4096-byte hole.
    written = offset + static_cast<la_int64_t>(size);
  }
  // A sparse entry may end in a hole.
  if (size_in_header > written && ::ftruncate(fd, size_in_header) != 0) {
    int err = errno;
    ::close(fd);
    return Status::fail("cannot write " + target.string() + ": " + errno_text(err));
  }
  // Metadata goes out with the data, so that the swapped-in folder is complete.
  if (::fsync(fd) != 0 || ::close(fd) != 0) return Status::fail("cannot write " + target.string() + ": " + errno_text(errno));
  // umask may have taken bits away; the bundle's (limited) mode counts.
  ::chmod(target.c_str(), mode);
  return Status::ok();
}

}  // namespace

// Empty and "." parts are dropped and ".." is refused anywhere. "app/lib/x.so" gives top "app" and
// inside "lib/x.so". "./app/" as a folder gives top "app" with an empty inside, which is allowed.
// "README" as a file is refused.
Result<BundleEntryPath> split_bundle_entry(std::string_view name, bool is_directory) {
  using R = Result<BundleEntryPath>;
  std::string shown(name);
  if (name.empty()) return R::fail("the update bundle holds an entry without a name");
  if (name.front() == '/') return R::fail("the update bundle holds an absolute path: " + shown);
  BundleEntryPath out;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "..") return R::fail("the update bundle holds a path leading out of its folder: " + shown);
    if (!part.empty() && part != ".") {
      if (out.top.empty()) {
        out.top = std::string(part);
      } else {
        out.inside /= std::string(part);
      }
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // Reached for names made only of "." parts and slashes, such as "./".
  if (out.top.empty()) return R::fail("the update bundle holds an entry without a name");
  if (out.inside.empty() && !is_directory) {
    return R::fail("the update bundle holds a file outside its program folder: " + shown);
  }
  return R::ok(std::move(out));
}

// All entries must share the top folder of the first entry. That folder is not recreated; its
// contents land directly in `into`.
Status unpack_bundle(std::string_view tar_gz, const fs::path& into) {
  std::unique_ptr<archive, int (*)(archive*)> reader(archive_read_new(), archive_read_free);
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_memory(reader.get(), tar_gz.data(), tar_gz.size()) != ARCHIVE_OK) {
    return Status::fail(std::string("the update bundle cannot be read: ") + archive_error_string(reader.get()));
  }
  std::optional<std::string> top;
  bool any = false;
  archive_entry* entry = nullptr;
  while (true) {
    int r = archive_read_next_header(reader.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    // ARCHIVE_WARN on a header is tolerated; any other non-OK code ends the unpack.
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      return Status::fail(std::string("the update bundle is damaged: ") + archive_error_string(reader.get()));
    }
    const char* raw_name = archive_entry_pathname(entry);
    std::string name = raw_name ? raw_name : "";
    mode_t type = archive_entry_filetype(entry);
    if (archive_entry_hardlink(entry) || (type != AE_IFREG && type != AE_IFDIR)) {
      return Status::fail("the update bundle holds a link or special file, which is not installed: " + name);
    }
    auto path = split_bundle_entry(name, type == AE_IFDIR);
    if (!path) return Status::fail(path.error);
    if (top && *top != path->top) return Status::fail("the update bundle holds more than one top-level folder");
    top = path->top;
    any = true;
    fs::path target = into / path->inside;
    std::error_code ec;
    // Modes are limited to rwxr-xr-x and always owner-readable: 0777 becomes 0755 and 0000 becomes
    // 0400. Folders also get 0700 so that their contents can be written.
    mode_t mode = (archive_entry_perm(entry) & 0755) | 0400;
    if (type == AE_IFDIR) {
      // The top folder's own entry maps onto `into`, which already exists.
      if (path->inside.empty()) continue;
      fs::create_directories(target, ec);
      if (ec) return Status::fail("cannot create " + target.string() + ": " + ec.message());
      ::chmod(target.c_str(), mode | 0700);
      continue;
    }
    // Every folder on the way was made here, as a real folder, so nothing leads out.
    fs::create_directories(target.parent_path(), ec);
    if (ec) return Status::fail("cannot create " + target.parent_path().string() + ": " + ec.message());
    // The header size lets a sparse file that ends in a hole reach its full length.
    if (Status s = write_entry_file(reader.get(), target, mode, archive_entry_size(entry)); !s) return s;
  }
  if (!any) return Status::fail("the update bundle is empty");
  return Status::ok();
}

// Turns errno from ::rename into an error_code; remove_all discards its error.
FolderOps system_folder_ops() {
  FolderOps ops;
  ops.rename = [](const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (::rename(from.c_str(), to.c_str()) != 0) ec = std::error_code(errno, std::generic_category());
    return ec;
  };
  ops.remove_all = [](const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);
  };
  return ops;
}

// The staging and aside names are hidden siblings sharing mkdtemp's six characters: folder "app"
// gives ".app.update-Ab12Cd" and ".app.old-Ab12Cd".
Status install_bundle(std::string_view tar_gz, const fs::path& program_file, const FolderOps& ops) {
  const fs::path installed = program_file.parent_path();
  const fs::path parent = installed.parent_path();
  const std::string folder_name = installed.filename().string();
  std::error_code ec;
  if (!fs::is_regular_file(installed / kPortableMarkerFile, ec)) {
    return Status::fail("the program in " + installed.string() +
                        " is not a portable installation, so a bundle cannot replace its folder");
  }

  // The new folder is unpacked beside the old one, on the same file system.
  std::string staging_template = (parent / ("." + folder_name + ".update-XXXXXX")).string();
  if (!::mkdtemp(staging_template.data())) {
    return Status::fail("cannot create a folder beside " + installed.string() + ": " + errno_text(errno));
  }
  const fs::path staged = staging_template;
  const std::string suffix = staging_template.substr(staging_template.size() - 6);
  const fs::path aside = parent / ("." + folder_name + ".old-" + suffix);
  // Before the first rename succeeds, failing only needs to remove the staged copy, since the
  // installed folder is untouched.
  auto fail = [&](const std::string& why) {
    // The folder may already carry the old one's mode, which can lack the owner's
    // write permission that removing its contents needs.
    ::chmod(staged.c_str(), 0700);
    ops.remove_all(staged);
    return Status::fail(why);
  };

  if (Status s = unpack_bundle(tar_gz, staged); !s) return fail(*s.error);
  if (!fs::is_regular_file(staged / program_file.filename(), ec) || !fs::is_regular_file(staged / kPortableMarkerFile, ec)) {
    return fail("the update bundle does not hold a portable " + program_file.filename().string() + " program folder");
  }
  // An existing aside path, or an error while checking for one, stops the install before anything
  // moves.
  if (fs::exists(aside, ec) || ec) return fail("cannot move the old program aside: " + aside.string() + " exists");
  // The temporary folder was made private (0700); the program folder keeps the mode
  // it had, so that the other users of a shared installation can still start it.
  struct stat old_folder;
  if (::stat(installed.c_str(), &old_folder) != 0) {
    return fail("cannot read the permissions of " + installed.string() + ": " + errno_text(errno));
  }
  if (::chmod(staged.c_str(), old_folder.st_mode & 07777) != 0) {
    return fail("cannot give the new program folder the permissions of the old one: " + errno_text(errno));
  }

  if (std::error_code e = ops.rename(installed, aside)) {
    return fail("cannot move the old program aside: " + e.message());
  }
  // If this rename fails, the old folder is moved back from aside before the staged copy is
  // removed.
  if (std::error_code e = ops.rename(staged, installed)) {
    std::error_code back = ops.rename(aside, installed);
    if (back) {
      // Both renames failed: say where the old program is so that it can be restored.
      ops.remove_all(staged);
      return Status::fail("cannot move the new program into place: " + e.message() + "; the old program is in " +
                          aside.string() + " and could not be moved back: " + back.message());
    }
    return fail("cannot move the new program into place: " + e.message());
  }
  // The new program is already in place, so errors removing the old one are not reported.
  ops.remove_all(aside);
  return Status::ok();
}

}  // namespace qv::updater
