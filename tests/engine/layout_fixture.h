#pragma once
// Hand-made first-page layouts and lines for the recogniser tests.
#include <initializer_list>
#include <string_view>
#include <vector>

#include "pdf_processor.h"
#include "text_lines.h"
#include "unicode_text.h"

namespace layout_fixture {

// Appends one character per scalar value of `text`, `advance` points apart, all at
// `top`; white space only advances, as the text layer drops it.
inline void add_run(qv::PageLayout& layout, float left, float top, std::string_view text, float advance = 10.0f) {
  for (char32_t c : qv::utf8_to_u32(text)) {
    if (!qv::is_white_space(c)) layout.chars.push_back({qv::u32_to_utf8(std::u32string(1, c)), left, top, advance, 10.0f});
    left += advance;
  }
}

// A 600-point-wide page whose tops span 0 to 800, so the buyer block is
// left < 300 and 160 < top < 760.
inline qv::PageLayout framed_page() {
  qv::PageLayout layout;
  layout.page_width = 600;
  layout.page_height = 842;
  add_run(layout, 400, 800, "页");
  add_run(layout, 400, 0, "底");
  return layout;
}

inline std::vector<qv::TextLine> lines(std::initializer_list<const char*> texts) {
  std::vector<qv::TextLine> out;
  for (const char* t : texts) out.push_back({t});
  return out;
}

// A first page with one printed line per text, 20 points apart, characters 10 apart.
inline qv::PageLayout layout_of(std::initializer_list<const char*> texts) {
  qv::PageLayout layout{{}, 600, 800};
  float top = 700;
  for (const char* t : texts) {
    float left = 20;
    for (char32_t c : qv::utf8_to_u32(t)) {
      layout.chars.push_back({qv::u32_to_utf8(std::u32string(1, c)), left, top, 9, 9});
      left += 10;
    }
    top -= 20;
  }
  return layout;
}

}  // namespace layout_fixture
