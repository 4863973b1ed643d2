/*
 * Turns PDFium's per-character Unicode values and loose boxes into PageChar values. Characters
 * without a box, values that are not scalar values and whitespace are skipped.
 */
#include "page_chars.h"

#include <utility>

#include "unicode_text.h"

namespace glyphtrace {

std::optional<PageChar> make_page_char(unsigned int unicode, pdfium::FS_RECTF box) {
  // Surrogate halves and values above 0x10FFFF are not scalar values and cannot be written as
  // UTF-8, so they are dropped.
  if ((unicode >= 0xD800 && unicode <= 0xDFFF) || unicode > 0x10FFFF) return std::nullopt;
  const auto c = static_cast<char32_t>(unicode);
  if (qv::is_white_space(c)) return std::nullopt;
  // Comparisons with NaN are false, so a pair holding one stays as it was filled.
  if (box.right < box.left) std::swap(box.left, box.right);
  if (box.top < box.bottom) std::swap(box.top, box.bottom);
  PageChar pc;
  qv::append_utf8(pc.text, c);
  pc.left = box.left;
  pc.bottom = box.bottom;
  pc.right = box.right;
  pc.top = box.top;
  return pc;
}

std::vector<PageChar> collect_page_chars(const PdfiumFns& pdf, pdfium::FPDF_TEXTPAGE text_page) {
  std::vector<PageChar> chars;
  const int count = pdf.TextCountChars(text_page);
  // Characters are taken by PDFium index; a negative count runs no pass.
  for (int i = 0; i < count; ++i) {
    pdfium::FS_RECTF box{0, 0, 0, 0};
    if (!pdf.TextGetLooseCharBox(text_page, i, &box)) continue;
    if (auto pc = make_page_char(pdf.TextGetUnicode(text_page, i), box)) chars.push_back(std::move(*pc));
  }
  return chars;
}

}  // namespace glyphtrace
