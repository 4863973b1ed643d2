#pragma once
// The PDF text layer: the only code of the desktop program that talks to PDFium.
// Every read loads, initialises, uses, de-initialises and unloads PDFium anew, under
// one process-wide lock held from initialisation to de-initialisation.
#include <filesystem>
#include <string>
#include <vector>

#include "result.h"

namespace qv {

// One visible character of page 1 with its loose box, in PDF points, y growing upwards.
struct PdfChar {
  std::string text;  // exactly one scalar value, never white space
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
};

struct PageLayout {
  std::vector<PdfChar> chars;  // in PDFium's character-index order
  float page_width = 0;
  float page_height = 0;
};

// The text of every page, each followed by one "\n".
Result<std::string> extract_pdf_text(const std::filesystem::path& path);
// The characters of page 1 with their boxes, and the page size.
Result<PageLayout> extract_first_page_chars(const std::filesystem::path& path);

}  // namespace qv
