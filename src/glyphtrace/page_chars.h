#pragma once
// The characters of one page with their loose boxes, as the report uses them.
#include <optional>
#include <string>
#include <vector>

#include "pdfium_api.h"
#include "pdfium_binding.h"

namespace glyphtrace {

// One character of a page: one Unicode scalar value, never whitespace, with its
// loose box in PDF points (y grows upwards).
struct PageChar {
  std::string text;
  float left = 0;
  float bottom = 0;
  float right = 0;
  float top = 0;
};

// The character for a Unicode value and the box PDFium filled, or nothing when the
// value is not a scalar value or is whitespace. The box's edges are put in order.
std::optional<PageChar> make_page_char(unsigned int unicode, pdfium::FS_RECTF box);

// Every usable character of a text page, in PDFium's order; characters without a
// loose box are left out.
std::vector<PageChar> collect_page_chars(const PdfiumFns& pdf, pdfium::FPDF_TEXTPAGE text_page);

}  // namespace glyphtrace
