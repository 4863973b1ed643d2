#pragma once
// Our ZIP container reader: the central directory (ZIP64 included) and the entries'
// compressed data, read through one 8 KiB buffer on the archive file. Decompression
// lives in zip_decompress.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "result.h"

namespace qv {

// One central-directory record.
struct ZipEntry {
  std::string raw_name;  // the stored name bytes, undecoded
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint64_t local_header_offset = 0;
};

// An open archive file with an 8 KiB read buffer. Move-only; closes the file.
class ZipFile {
 public:
  static Result<ZipFile> open(const std::string& path);
  ZipFile(ZipFile&& other) noexcept;
  ZipFile& operator=(ZipFile&& other) noexcept;
  ZipFile(const ZipFile&) = delete;
  ZipFile& operator=(const ZipFile&) = delete;
  ~ZipFile();

  std::uint64_t size() const { return size_; }
  // Reads exactly n bytes at the offset; an error text when the file is shorter or
  // the read fails.
  Status read_at(std::uint64_t offset, void* dst, std::size_t n);
  // Reads up to n bytes at the offset through the buffer; 0 at the end of the file.
  Result<std::size_t> read_some(std::uint64_t offset, void* dst, std::size_t n);

 private:
  ZipFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::vector<unsigned char> buf_ = std::vector<unsigned char>(8192);
  std::uint64_t buf_start_ = 0;
  std::size_t buf_len_ = 0;
};

// The central directory in its stored order.
Result<std::vector<ZipEntry>> read_central_directory(ZipFile& file);

// An entry ready to be read: where its compressed data starts. Fails for a damaged
// local header, an encrypted entry or a compression method we cannot decompress.
struct OpenedEntry {
  ZipEntry entry;
  std::uint64_t data_offset = 0;
};
Result<OpenedEntry> open_entry(ZipFile& file, const ZipEntry& entry);

}  // namespace qv
