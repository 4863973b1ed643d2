#pragma once
// The body of a run: bind PDFium, open the PDF and report it page by page.
#include <string>

#include "line_report.h"
#include "pdfium_binding.h"
#include "result.h"

namespace glyphtrace {

// Binds PDFium, walks the document and releases PDFium again; returns the first
// failure's text.
qv::Status inspect_pdf(const std::string& path, const Emit& emit);

// The walk over an already bound PDFium: opens the document, reports every page up
// to the first one that cannot be loaded, and closes everything it opened.
qv::Status walk_document(const PdfiumFns& pdf, const std::string& path, const Emit& emit);

// What FPDF_GetLastError's code means, for "PDF打开失败: {}".
std::string describe_pdfium_error(unsigned long code);

}  // namespace glyphtrace
