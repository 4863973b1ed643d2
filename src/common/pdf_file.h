#pragma once
// A PDF file opened by our code and handed to PDFium block by block.
#include <string>

#include "pdfium_api.h"
#include "result.h"

namespace qv {

// An open, read-only PDF file with the access record PDFium reads it through. The
// record points into this object, so it stays where it was made.
class PdfFile {
 public:
  explicit PdfFile(int fd, unsigned long length);
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;
  ~PdfFile();
  pdfium::FPDF_FILEACCESS* access() { return &access_; }

 private:
  int fd_;
  pdfium::FPDF_FILEACCESS access_{};
};

// Opens the file for reading; the error text is the system's error for the open.
Result<int> open_for_reading(const std::string& path);
// The length of an open file, or the system's error.
Result<unsigned long> file_length(int fd);
// "No such file or directory (os error 2)"
std::string os_error_text(int err);

}  // namespace qv
