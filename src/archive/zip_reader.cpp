/*
 * Reads a ZIP archive's structure through one open file. find_end_record scans the file's tail
 * backwards for the end-of-central-directory record, apply_zip64 swaps in the ZIP64 end record's
 * numbers when a locator sits just before it, and read_central_directory then walks the records
 * into ZipEntry values, applying each one's ZIP64 extra field. open_entry later checks one entry's
 * local header and returns where its compressed data begins. Every read goes through
 * ZipFile::read_some, which keeps one buffer window over the file and refills it with pread on a
 * miss; read_at loops over it for exact-length reads.
 */
#include "zip_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace qv {

namespace {

constexpr std::uint32_t kLocalSig = 0x04034b50;
constexpr std::uint32_t kCentralSig = 0x02014b50;
constexpr std::uint32_t kEndSig = 0x06054b50;
constexpr std::uint32_t kZip64EndSig = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSig = 0x07064b50;
// Fixed parts only: the end record is followed by its comment, the central header by name, extra
// field and comment, and the local header by name and extra field.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;

std::string os_error(int err) { return std::system_category().message(err); }

// ZIP stores integers little-endian; the wider readers are built from two halves of the narrower
// one.
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const unsigned char* p) { return u16(p) | (static_cast<std::uint32_t>(u16(p + 2)) << 16); }
std::uint64_t u64(const unsigned char* p) { return u32(p) | (static_cast<std::uint64_t>(u32(p + 4)) << 32); }

// The same method numbers copy_entry_data dispatches on, so an entry that opens can always be
// decompressed.
bool method_supported(std::uint16_t m) {
  switch (m) {
    case 0:   // stored
    case 8:   // Deflate
    case 9:   // Deflate64
    case 12:  // BZIP2
    case 14:  // LZMA
    case 93:  // Zstandard
    case 95:  // XZ
      return true;
    default:
      return false;
  }
}

struct EndRecord {
  std::uint64_t entries = 0;
  std::uint64_t cd_size = 0;
  std::uint64_t cd_offset = 0;
  // apply_zip64 looks for the ZIP64 locator in the 20 bytes just before this position.
  std::uint64_t position = 0;  // where the end record starts
};

Result<EndRecord> find_end_record(ZipFile& file) {
  using R = Result<EndRecord>;
  const std::uint64_t size = file.size();
  if (size < kEndSize) return R::fail("not a ZIP archive (no end of central directory record)");
  // The comment is at most 0xFFFF bytes, so the record must start within the last 22 + 65535
  // bytes; a shorter file is read whole.
  std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndSize + 0xFFFF));
  std::vector<unsigned char> buf(tail);
  if (Status s = file.read_at(size - tail, buf.data(), tail); !s) return R::fail(*s.error);
  // Goes from the last possible start down to 0, so the match nearest the end wins; with tail 100
  // the first i is 78. The `i-- > 0` form reaches 0 without unsigned wrap-around.
  for (std::size_t i = tail - kEndSize + 1; i-- > 0;) {
    const unsigned char* p = buf.data() + i;
    if (u32(p) != kEndSig) continue;
    // The comment must fit in what follows, or this is a stray signature.
    if (i + kEndSize + u16(p + 20) > tail) continue;
    EndRecord e;
    e.position = size - tail + i;
    auto disk = [](std::uint16_t d) { return d != 0 && d != 0xFFFF; };  // 0xFFFF: see ZIP64 record
    if (disk(u16(p + 4)) || disk(u16(p + 6))) return R::fail("multi-disk ZIP archives are not supported");
    // 16- and 32-bit values here; saturated ones are replaced later by apply_zip64.
    e.entries = u16(p + 10);
    e.cd_size = u32(p + 12);
    e.cd_offset = u32(p + 16);
    return R::ok(e);
  }
  return R::fail("not a ZIP archive (no end of central directory record)");
}

// Replaces the end record's numbers by the ZIP64 end record's when a locator precedes it.
Status apply_zip64(ZipFile& file, EndRecord& end) {
  // Fewer than 20 bytes before the end record leave no room for a locator.
  if (end.position < 20) return Status::ok();
  unsigned char loc[20];
  if (Status s = file.read_at(end.position - 20, loc, 20); !s) return s;
  if (u32(loc) != kZip64LocatorSig) return Status::ok();
  // The locator holds the ZIP64 end record's absolute offset; a locator pointing at anything
  // without the right signature fails the whole read rather than keeping the 32-bit numbers.
  std::uint64_t rec_offset = u64(loc + 8);
  unsigned char rec[56];
  if (Status s = file.read_at(rec_offset, rec, sizeof rec); !s) return Status::fail("ZIP64 end record: " + *s.error);
  if (u32(rec) != kZip64EndSig) return Status::fail("invalid ZIP64 end of central directory record");
  end.entries = u64(rec + 32);
  end.cd_size = u64(rec + 40);
  end.cd_offset = u64(rec + 48);
  return Status::ok();
}

}  // namespace

Result<ZipFile> ZipFile::open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result<ZipFile>::fail(os_error(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return Result<ZipFile>::fail(os_error(err));
  }
  // The size is taken once here; later growth of the file is not seen.
  return Result<ZipFile>::ok(ZipFile(fd, static_cast<std::uint64_t>(st.st_size)));
}

// The moved-from object gets fd -1 so its destructor closes nothing.
ZipFile::ZipFile(ZipFile&& o) noexcept
    : fd_(o.fd_), size_(o.size_), buf_(std::move(o.buf_)), buf_start_(o.buf_start_), buf_len_(o.buf_len_) {
  o.fd_ = -1;
}

ZipFile& ZipFile::operator=(ZipFile&& o) noexcept {
  if (this != &o) {
    // The current descriptor is closed before the other's is taken, so none leaks.
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    size_ = o.size_;
    buf_ = std::move(o.buf_);
    buf_start_ = o.buf_start_;
    buf_len_ = o.buf_len_;
    o.fd_ = -1;
  }
  return *this;
}

ZipFile::~ZipFile() {
  if (fd_ >= 0) ::close(fd_);
}

Result<std::size_t> ZipFile::read_some(std::uint64_t offset, void* dst, std::size_t n) {
  // On a miss the window is restarted at exactly this offset and refilled with up to 8192 bytes;
  // EINTR retries.
  if (offset < buf_start_ || offset >= buf_start_ + buf_len_) {
    buf_start_ = offset;
    buf_len_ = 0;
    while (true) {
      ssize_t got = ::pread(fd_, buf_.data(), buf_.size(), static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return Result<std::size_t>::fail(os_error(errno));
      buf_len_ = static_cast<std::size_t>(got);
      break;
    }
    // An empty read at the end leaves the window empty, so the next call misses again.
    if (buf_len_ == 0) return Result<std::size_t>::ok(0);
  }
  // A hit copies only what the window still holds: with a window at 1000 of 8192 bytes, offset
  // 9000 and n 500 give 192.
  std::size_t at = static_cast<std::size_t>(offset - buf_start_);
  std::size_t take = std::min(n, buf_len_ - at);
  std::memcpy(dst, buf_.data() + at, take);
  return Result<std::size_t>::ok(take);
}

Status ZipFile::read_at(std::uint64_t offset, void* dst, std::size_t n) {
  auto* out = static_cast<unsigned char*>(dst);
  while (n > 0) {
    auto got = read_some(offset, out, n);
    if (!got) return Status::fail(got.error);
    if (*got == 0) return Status::fail("unexpected end of file");
    out += *got;
    offset += *got;
    n -= *got;
  }
  return Status::ok();
}

Result<std::vector<ZipEntry>> read_central_directory(ZipFile& file) {
  using R = Result<std::vector<ZipEntry>>;
  auto end = find_end_record(file);
  if (!end) return R::fail(end.error);
  if (Status s = apply_zip64(file, *end); !s) return R::fail(*s.error);
  // The first check makes the subtraction safe. Each record is at least 46 bytes, so 460 directory
  // bytes allow at most 10 entries, which also bounds the reserve below.
  if (end->cd_offset > file.size() || end->cd_size > file.size() - end->cd_offset ||
      end->entries > end->cd_size / kCentralSize) {
    return R::fail("invalid central directory size or offset");
  }
  std::vector<ZipEntry> entries;
  entries.reserve(static_cast<std::size_t>(end->entries));
  std::uint64_t pos = end->cd_offset;
  unsigned char h[kCentralSize];
  for (std::uint64_t i = 0; i < end->entries; ++i) {
    if (Status s = file.read_at(pos, h, kCentralSize); !s) return R::fail(*s.error);
    if (u32(h) != kCentralSig) return R::fail("invalid central directory file header signature");
    ZipEntry e;
    e.flags = u16(h + 8);
    e.method = u16(h + 10);
    e.crc32 = u32(h + 16);
    e.compressed_size = u32(h + 20);
    e.uncompressed_size = u32(h + 24);
    std::size_t name_len = u16(h + 28), extra_len = u16(h + 30), comment_len = u16(h + 32);
    e.local_header_offset = u32(h + 42);
    e.raw_name.resize(name_len);
    if (Status s = file.read_at(pos + kCentralSize, e.raw_name.data(), name_len); !s) return R::fail(*s.error);
    std::vector<unsigned char> extra(extra_len);
    if (Status s = file.read_at(pos + kCentralSize + name_len, extra.data(), extra_len); !s) {
      return R::fail(*s.error);
    }
    // ZIP64 extended information: the 64-bit values of the fields saturated above,
    // in this order.
    for (std::size_t x = 0; x + 4 <= extra_len;) {
      std::uint16_t id = u16(&extra[x]), len = u16(&extra[x + 2]);
      if (x + 4 + len > extra_len) break;
      if (id == 0x0001) {
        const unsigned char* p = &extra[x + 4];
        std::size_t left = len;
        auto take = [&](std::uint64_t& field) -> bool {
          if (left < 8) return false;
          field = u64(p);
          p += 8;
          left -= 8;
          return true;
        };
        bool ok = true;
        // Only fields saturated at 0xFFFFFFFF take an 8-byte slot, in this order: if only the
        // compressed size is saturated, the first slot is the compressed size.
        if (e.uncompressed_size == 0xFFFFFFFF) ok = ok && take(e.uncompressed_size);
        if (e.compressed_size == 0xFFFFFFFF) ok = ok && take(e.compressed_size);
        if (e.local_header_offset == 0xFFFFFFFF) ok = ok && take(e.local_header_offset);
        if (!ok) return R::fail("truncated ZIP64 extra field");
      }
      x += 4 + len;
    }
    entries.push_back(std::move(e));
    // Skips the comment, which is never read.
    pos += kCentralSize + name_len + extra_len + comment_len;
  }
  return R::ok(std::move(entries));
}

Result<OpenedEntry> open_entry(ZipFile& file, const ZipEntry& entry) {
  using R = Result<OpenedEntry>;
  // Traditional PKWARE encryption (bit 0), strong encryption (bit 6) and WinZip AES
  // (method 99) all need a password, and none is ever supplied.
  if ((entry.flags & 0x0001) || (entry.flags & 0x0040) || entry.method == 99) {
    return R::fail("password required to decrypt file");
  }
  if (!method_supported(entry.method)) {
    return R::fail("unsupported compression method " + std::to_string(entry.method));
  }
  unsigned char h[kLocalSize];
  if (Status s = file.read_at(entry.local_header_offset, h, kLocalSize); !s) return R::fail(*s.error);
  if (u32(h) != kLocalSig) return R::fail("invalid local file header signature");
  // The local header's own name and extra lengths at offsets 26 and 28 can differ from the central
  // directory's, so the data start comes from them; sizes still come from the central record.
  std::uint64_t data = entry.local_header_offset + kLocalSize + u16(h + 26) + u16(h + 28);
  // Written as a subtraction so that a huge compressed size cannot overflow the sum.
  if (data > file.size() || entry.compressed_size > file.size() - data) {
    return R::fail("entry data extends beyond the end of the archive");
  }
  return R::ok(OpenedEntry{entry, data});
}

}  // namespace qv
