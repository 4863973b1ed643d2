// Unpacking a RAR archive (RAR 4 or RAR 5, single or multi-volume) into a new
// ExtractionDir with libarchive. Failures carry the causes in the wording RAR
// readers use ("File CRC error", "Not a RAR archive", ...), chosen by the step that
// failed and the kind of libarchive's error.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive_extract.h"
#include "entry_path.h"
#include "rar_scan.h"
#include "unicode_text.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

enum class Step { open, header, extract };

enum class Cause { end, memory, bad_data, not_rar, unsupported, open_error, create, read, write, unknown, password };

std::string cause_text(Cause c, Step step) {
  switch (c) {
    case Cause::end: return "Archive end";
    case Cause::memory: return "Not enough memory";
    case Cause::bad_data:
      return step == Step::open ? "Archive header damaged" : step == Step::header ? "File header damaged" : "File CRC error";
    case Cause::not_rar: return "Not a RAR archive";
    case Cause::unsupported: return step == Step::open ? "Unknown encryption" : "Unknown archive format";
    case Cause::open_error: return step == Step::extract ? "Could not open next volume" : "Could not open archive";
    case Cause::create: return "Could not create file";
    case Cause::read: return "Read error";
    case Cause::write: return "Write error";
    case Cause::password: return "Password for encrypted archive not specified";
    case Cause::unknown: break;
  }
  return "Unknown error";
}

bool contains_ci(std::string_view text, std::string_view word) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  if (word.size() > text.size()) return false;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t j = 0; j < word.size() && same; ++j) same = lower(text[i + j]) == lower(word[j]);
    if (same) return true;
  }
  return false;
}

// The nature of libarchive's last error (its format errors carry EILSEQ). A failure
// without any text (libarchive gives none for some truncated RAR 4 archives) is
// damage, never success.
Cause classify(archive* a) {
  int err = archive_errno(a);
  const char* s = archive_error_string(a);
  std::string_view text = s ? s : "";
  if (err == ENOMEM || contains_ci(text, "memory")) return Cause::memory;
  if (contains_ci(text, "encrypt") || contains_ci(text, "password") || contains_ci(text, "passphrase")) {
    return Cause::password;
  }
  if (contains_ci(text, "Unrecognized archive format") || contains_ci(text, "signature")) return Cause::not_rar;
  if (contains_ci(text, "volume")) return Cause::open_error;
  if (contains_ci(text, "unsupported") || contains_ci(text, "not supported")) return Cause::unsupported;
  if (err == EILSEQ || err == 0 || text.empty()) return Cause::bad_data;
  if (err == EIO) return Cause::read;
  if (err > 0) return Cause::read;  // a system error of the archive file
  return Cause::unknown;
}

// libarchive turns entry names into text through the character set of the calling
// thread's locale (in the C locale a RAR 4 Unicode name cannot be represented), so
// the unpacking runs under a UTF-8 character set. It is set for this thread alone:
// setlocale would change the locale of the whole process while other threads, the
// window's among them, use it. The thread's own locale is back when this goes, on
// every path. Nothing changes when the thread already has a UTF-8 character set.
class Utf8NamesOnThisThread {
 public:
  Utf8NamesOnThisThread() {
    if (std::string_view(::nl_langinfo(CODESET)) == "UTF-8") return;
    // Only the character set changes: the other categories stay as they are.
    locale_t base = ::duplocale(::uselocale(static_cast<locale_t>(0)));
    if (base == static_cast<locale_t>(0)) return;
    locale_t made = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", base);
    if (made == static_cast<locale_t>(0)) made = ::newlocale(LC_CTYPE_MASK, "", base);
    if (made == static_cast<locale_t>(0)) {
      ::freelocale(base);  // a failed newlocale leaves its base to us
      return;
    }
    made_ = made;
    previous_ = ::uselocale(made_);
  }
  ~Utf8NamesOnThisThread() {
    if (made_ == static_cast<locale_t>(0)) return;
    ::uselocale(previous_);
    ::freelocale(made_);
  }
  Utf8NamesOnThisThread(const Utf8NamesOnThisThread&) = delete;
  Utf8NamesOnThisThread& operator=(const Utf8NamesOnThisThread&) = delete;

 private:
  locale_t made_ = static_cast<locale_t>(0);
  locale_t previous_ = static_cast<locale_t>(0);
};

// The volumes of a multi-volume set that lie beside the first one, in order:
// name.part1.rar, name.part2.rar, ... or name.rar, name.r00, name.r01, ...
std::vector<std::string> volume_list(const std::string& first, bool is_volume) {
  std::vector<std::string> out{first};
  if (!is_volume) return out;
  fs::path p(first);
  std::string file = p.filename().string();
  std::string lower = file;
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  std::size_t part = lower.rfind(".part");
  bool new_style = part != std::string::npos && lower.size() > 4 && lower.ends_with(".rar");
  std::string digits;
  if (new_style) {
    digits = file.substr(part + 5, file.size() - 4 - (part + 5));
    new_style = !digits.empty() && digits.size() <= 6 && digits.find_first_not_of("0123456789") == std::string::npos;
  }
  for (int i = 0; i < 999; ++i) {
    std::string name;
    if (new_style) {
      std::string n = std::to_string(std::stoul(digits) + 1 + i);
      if (n.size() < digits.size()) n.insert(0, digits.size() - n.size(), '0');
      name = file.substr(0, part + 5) + n + file.substr(file.size() - 4);
    } else {
      if (lower.size() < 4 || !lower.ends_with(".rar")) break;
      char num[8];
      std::snprintf(num, sizeof num, "%02d", i);
      name = file.substr(0, file.size() - 3) + (file[file.size() - 3] == 'R' ? "R" : "r") + num;
    }
    fs::path next = p.parent_path() / name;
    std::error_code ec;
    if (!fs::is_regular_file(next, ec)) break;
    out.push_back(next.string());
  }
  return out;
}

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

struct OutFd {
  int fd = -1;
  ~OutFd() {
    if (fd >= 0) ::close(fd);
  }
};

// Writes the current entry's data to the file at `target`; the error's cause or "".
std::string write_entry(archive* a, const fs::path& target, archive_entry* entry,
                        std::optional<std::uint32_t> want_crc) {
  std::error_code ec;
  if (target.has_parent_path()) {
    fs::create_directories(target.parent_path(), ec);
    if (ec) return cause_text(Cause::create, Step::extract);
  }
  OutFd out;
  out.fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (out.fd < 0) return cause_text(Cause::create, Step::extract);
  std::vector<char> buf(65536);
  std::uint64_t written = 0;
  std::uint32_t crc = 0;
  while (true) {
    la_ssize_t n = archive_read_data(a, buf.data(), buf.size());
    if (n == 0) break;
    if (n < 0) return cause_text(classify(a), Step::extract);
    for (la_ssize_t off = 0; off < n;) {
      ssize_t w = ::write(out.fd, buf.data() + off, static_cast<std::size_t>(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return cause_text(Cause::write, Step::extract);
      off += w;
    }
    written += static_cast<std::uint64_t>(n);
    crc = static_cast<std::uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef*>(buf.data()), static_cast<std::size_t>(n)));
  }
  // libarchive can end a truncated RAR 5 entry early without any error.
  if (archive_entry_size_is_set(entry) && written != static_cast<std::uint64_t>(archive_entry_size(entry))) {
    return cause_text(Cause::bad_data, Step::extract);
  }
  // libarchive does not check the CRC-32 of stored RAR 5 entries.
  if (want_crc && crc != *want_crc) return cause_text(Cause::bad_data, Step::extract);
  int fd = out.fd;
  out.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) return cause_text(Cause::write, Step::extract);
  return {};
}

std::string entry_name(archive_entry* entry) {
  const char* utf8 = archive_entry_pathname_utf8(entry);
  const char* name = utf8 ? utf8 : archive_entry_pathname(entry);
  return lossy_utf8(name ? name : "");
}

// Every step of the unpacking into `dir`; the full error text of the first failure.
std::string unpack(const std::string& rar_path, const fs::path& dir) {
  const char* open_fail = "无法打开 RAR 文件: ";
  RarLayout layout = scan_rar({rar_path});
  if (layout.problem == RarLayout::Problem::none && layout.volume) {
    layout = scan_rar(volume_list(rar_path, true));
  }
  switch (layout.problem) {
    case RarLayout::Problem::cannot_open: return open_fail + cause_text(Cause::open_error, Step::open);
    case RarLayout::Problem::not_rar: return open_fail + cause_text(Cause::not_rar, Step::open);
    case RarLayout::Problem::main_header_damaged: return open_fail + cause_text(Cause::bad_data, Step::open);
    case RarLayout::Problem::headers_encrypted: return open_fail + cause_text(Cause::password, Step::open);
    case RarLayout::Problem::none: break;
  }
  std::vector<std::string> volumes = volume_list(rar_path, layout.volume);
  std::vector<const char*> names;
  for (const auto& v : volumes) names.push_back(v.c_str());
  names.push_back(nullptr);

  std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
  if (!a) return open_fail + cause_text(Cause::memory, Step::open);
  archive_read_support_format_rar(a.get());
  archive_read_support_format_rar5(a.get());
  if (archive_read_open_filenames(a.get(), names.data(), 65536) != ARCHIVE_OK) {
    return open_fail + cause_text(classify(a.get()), Step::open);
  }
  std::size_t index = 0;
  while (true) {
    // A block the walk found damaged or missing is where a RAR reader fails to read
    // the next header, whatever libarchive makes of it.
    if (layout.damaged && index == layout.damaged_after) {
      return std::string("读取 RAR 文件头失败: ") + cause_text(Cause::bad_data, Step::header);
    }
    archive_entry* entry = nullptr;
    int rc = archive_read_next_header(a.get(), &entry);
    if (rc == ARCHIVE_EOF) {
      if (layout.next_volume_missing) return std::string("读取 RAR 文件头失败: ") + cause_text(Cause::open_error, Step::header);
      return {};
    }
    if (rc < ARCHIVE_WARN) {
      Cause c = layout.next_volume_missing ? Cause::open_error : classify(a.get());
      return std::string("读取 RAR 文件头失败: ") + cause_text(c, Step::header);
    }
    const RarLayout::Entry* walked = index < layout.entries.size() ? &layout.entries[index] : nullptr;
    bool encrypted = archive_entry_is_data_encrypted(entry) || (walked && walked->encrypted);
    ++index;
    std::string name = entry_name(entry);
    auto target = join_inside(dir, name);
    if (is_hidden_entry_name(name) || !target) {
      if (archive_read_data_skip(a.get()) < ARCHIVE_WARN) {
        return std::string("跳过文件失败: ") + cause_text(classify(a.get()), Step::extract);
      }
      continue;
    }
    // Checked before any read: libarchive would report encrypted data as damage.
    if (encrypted) return std::string("解压文件失败: ") + cause_text(Cause::password, Step::extract);
    std::string cause;
    std::error_code ec;
    switch (archive_entry_filetype(entry)) {
      case AE_IFDIR:
        fs::create_directories(*target, ec);
        if (ec) cause = cause_text(Cause::create, Step::extract);
        break;
      case AE_IFREG:
        if (const char* link = archive_entry_hardlink(entry)) {
          // A hard link to an entry unpacked earlier gets a copy of that file's data.
          auto source = join_inside(dir, lossy_utf8(link));
          if (source && fs::is_regular_file(*source, ec) && *source != *target) {
            if (target->has_parent_path()) fs::create_directories(target->parent_path(), ec);
            fs::copy_file(*source, *target, fs::copy_options::overwrite_existing, ec);
            if (ec) cause = cause_text(Cause::create, Step::extract);
          }
          if (archive_read_data_skip(a.get()) < ARCHIVE_WARN) cause = cause_text(classify(a.get()), Step::extract);
          break;
        }
        cause = write_entry(a.get(), *target, entry, walked ? walked->crc32 : std::nullopt);
        break;
      default:
        // Symbolic links and special files are not created: only data is unpacked,
        // and a link could point a later entry outside the folder.
        if (archive_read_data_skip(a.get()) < ARCHIVE_WARN) cause = cause_text(classify(a.get()), Step::extract);
        break;
    }
    if (!cause.empty()) {
      if (layout.next_volume_missing && cause == cause_text(Cause::bad_data, Step::extract)) {
        cause = cause_text(Cause::open_error, Step::extract);
      }
      return "解压文件失败: " + cause;
    }
  }
}

}  // namespace

Result<ExtractionDir> extract_rar_to_temp(const std::string& rar_path) {
  using R = Result<ExtractionDir>;
  auto dir = ExtractionDir::create();
  if (!dir) return R::fail("无法创建临时目录: " + dir.error);
  std::string error;
  {
    Utf8NamesOnThisThread utf8_names;  // for as long as libarchive holds the archive
    error = unpack(rar_path, dir->path());
  }
  if (!error.empty()) return R::fail(error);  // the archive is closed; `dir` goes with the return
  return dir;
}

}  // namespace qv
