// Unpacking a ZIP archive into a new ExtractionDir, entry by entry in central-
// directory order. The first failure ends the whole unpacking and removes the folder.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "archive_extract.h"
#include "entry_path.h"
#include "zip_decompress.h"
#include "zip_reader.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

std::string os_error(int err) { return std::system_category().message(err); }

// An output file opened for writing, closed when it goes out of scope.
struct OutputFile {
  int fd = -1;
  ~OutputFile() {
    if (fd >= 0) ::close(fd);
  }
  Status write_all(const std::uint8_t* data, std::size_t n) {
    while (n > 0) {
      ssize_t w = ::write(fd, data, n);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return Status::fail(os_error(errno));
      data += w;
      n -= static_cast<std::size_t>(w);
    }
    return Status::ok();
  }
  Status close() {
    int rc = ::close(fd);
    fd = -1;
    if (rc != 0 && errno != EINTR) return Status::fail(os_error(errno));
    return Status::ok();
  }
};

// Unpacks every entry into `dir`; the first failure's full error text otherwise.
Status unpack_entries(ZipFile& file, const std::vector<ZipEntry>& entries, const fs::path& dir) {
  for (const ZipEntry& entry : entries) {
    auto opened = open_entry(file, entry);
    if (!opened) return Status::fail("无法读取 ZIP 内文件: " + opened.error);
    std::string name = decode_zip_entry_name(entry.raw_name);
    if (is_hidden_entry_name(name)) continue;
    auto target = join_inside(dir, name);
    if (!target) continue;  // would land outside the folder: never written
    // Decided on the decoded text: a GBK name whose last trail byte is 0x5C is a file.
    bool is_directory = !name.empty() && (name.back() == '/' || name.back() == '\\');
    std::error_code ec;
    if (is_directory) {
      fs::create_directories(*target, ec);
      if (ec) return Status::fail("无法创建目录: " + ec.message());
      continue;
    }
    if (target->has_parent_path()) {
      fs::create_directories(target->parent_path(), ec);
      if (ec) return Status::fail("无法创建父目录: " + ec.message());
    }
    OutputFile out;
    out.fd = ::open(target->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (out.fd < 0) return Status::fail("无法创建文件: " + os_error(errno));
    Status copied = copy_entry_data(file, *opened, [&](const std::uint8_t* data, std::size_t n) {
      return out.write_all(data, n);
    });
    Status closed = out.close();
    if (!copied) return Status::fail("无法写入文件: " + *copied.error);
    if (!closed) return Status::fail("无法写入文件: " + *closed.error);
  }
  return Status::ok();
}

}  // namespace

Result<ExtractionDir> extract_zip_to_temp(const std::string& zip_path) {
  using R = Result<ExtractionDir>;
  auto file = ZipFile::open(zip_path);
  if (!file) return R::fail("无法打开 ZIP 文件: " + file.error);
  auto entries = read_central_directory(*file);
  if (!entries) return R::fail("无法读取 ZIP 文件: " + entries.error);
  auto dir = ExtractionDir::create();
  if (!dir) return R::fail("无法创建临时目录: " + dir.error);
  if (Status s = unpack_entries(*file, *entries, dir->path()); !s) {
    return R::fail(*s.error);  // `dir` goes out of scope here and takes the folder with it
  }
  return dir;
}

}  // namespace qv
