/*
 * Opens PDF files with system calls and hands them to PDFium through a callback record.
 * open_for_reading and file_length give the descriptor and the length that a PdfFile is built
 * from.
 */
#include "pdf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv {

namespace {

// PDFium asks for `size` bytes at `position`; 1 when all of them were read.
int read_block(void* param, unsigned long position, unsigned char* buf, unsigned long size) {
  const int fd = *static_cast<int*>(param);
  unsigned long done = 0;
  // pread may return fewer bytes than asked, so it is repeated at the advanced offset. A return of
  // 0 means the file ended early, and the block fails.
  while (done < size) {
    ssize_t n = ::pread(fd, buf + done, size - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    done += static_cast<unsigned long>(n);
  }
  return 1;
}

}  // namespace

PdfFile::PdfFile(int fd, unsigned long length) : fd_(fd) {
  access_.m_FileLen = length;
  access_.m_GetBlock = &read_block;
  access_.m_Param = &fd_;
}

// The PdfFile owns the descriptor from construction on and closes it here.
PdfFile::~PdfFile() { ::close(fd_); }

std::string os_error_text(int err) { return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")"; }

Result<int> open_for_reading(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result<int>::fail(os_error_text(errno));
  return Result<int>::ok(fd);
}

Result<unsigned long> file_length(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return Result<unsigned long>::fail(os_error_text(errno));
  return Result<unsigned long>::ok(static_cast<unsigned long>(st.st_size));
}

}  // namespace qv
