#pragma once
// First-page characters grouped into text lines, top line first.
#include <functional>
#include <string>
#include <vector>

#include "pdf_processor.h"

namespace qv {

// Characters whose tops differ by more than this belong to different lines.
inline constexpr float LINE_GAP = 5.0f;

struct TextLine {
  std::string text;  // the line's characters joined left to right; never empty
};

std::vector<TextLine> group_text_lines(const std::vector<PdfChar>& chars);
TextLine build_text_line(std::vector<std::reference_wrapper<const PdfChar>> group);
// The same grouping, keeping the rows' characters (each row ordered left to right),
// for callers that need more than the joined text.
std::vector<std::vector<std::reference_wrapper<const PdfChar>>> group_rows(
    std::vector<std::reference_wrapper<const PdfChar>> chars);

}  // namespace qv
