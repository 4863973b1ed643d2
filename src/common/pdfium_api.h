#pragma once
// Our own declarations of the parts of PDFium's C interface that Quorvane binds at
// run time (dlsym). Only the types and signatures we call are declared here.
#include <cstdint>

namespace pdfium {

using FPDF_DOCUMENT = struct fpdf_document_t__*;
using FPDF_PAGE = struct fpdf_page_t__*;
using FPDF_TEXTPAGE = struct fpdf_textpage_t__*;
using FPDF_BOOL = int;
using FS_FLOAT = float;

// A file read through callbacks: PDFium asks for blocks at offsets.
struct FPDF_FILEACCESS {
  unsigned long m_FileLen;
  int (*m_GetBlock)(void* param, unsigned long position, unsigned char* buf, unsigned long size);
  void* m_Param;
};

struct FS_RECTF {
  float left;
  float top;
  float right;
  float bottom;
};

// Error codes of FPDF_GetLastError.
enum : unsigned long {
  FPDF_ERR_SUCCESS = 0,
  FPDF_ERR_UNKNOWN = 1,
  FPDF_ERR_FILE = 2,
  FPDF_ERR_FORMAT = 3,
  FPDF_ERR_PASSWORD = 4,
  FPDF_ERR_SECURITY = 5,
  FPDF_ERR_PAGE = 6,
};

using FnInitLibrary = void (*)();
using FnDestroyLibrary = void (*)();
using FnLoadCustomDocument = FPDF_DOCUMENT (*)(FPDF_FILEACCESS* access, const char* password);
using FnGetLastError = unsigned long (*)();
using FnCloseDocument = void (*)(FPDF_DOCUMENT);
using FnGetPageCount = int (*)(FPDF_DOCUMENT);
using FnLoadPage = FPDF_PAGE (*)(FPDF_DOCUMENT, int index);
using FnClosePage = void (*)(FPDF_PAGE);
using FnGetPageWidthF = float (*)(FPDF_PAGE);
using FnGetPageHeightF = float (*)(FPDF_PAGE);
using FnTextLoadPage = FPDF_TEXTPAGE (*)(FPDF_PAGE);
using FnTextClosePage = void (*)(FPDF_TEXTPAGE);
using FnTextCountChars = int (*)(FPDF_TEXTPAGE);
using FnTextGetUnicode = unsigned int (*)(FPDF_TEXTPAGE, int index);
using FnTextGetLooseCharBox = FPDF_BOOL (*)(FPDF_TEXTPAGE, int index, FS_RECTF* rect);
using FnTextGetCharBox = FPDF_BOOL (*)(FPDF_TEXTPAGE, int index, double* left, double* right, double* bottom,
                                       double* top);
using FnTextGetBoundedText = int (*)(FPDF_TEXTPAGE, double left, double top, double right, double bottom,
                                     unsigned short* buffer, int buflen);
using FnTextGetFontSize = double (*)(FPDF_TEXTPAGE, int index);

}  // namespace pdfium
