/*
 * Reports where a page's first buyer and seller label lines stand, then the left-region header.
 * The company and tax-identifier lists are left to report_company_lists with the page middle.
 */
#include "key_positions.h"

#include <string>

#include "company_lists.h"
#include "number_format.h"

namespace glyphtrace {

namespace {

bool is_label(std::string_view text, std::string_view word, std::string_view first_char) {
  if (text.find(word) != std::string_view::npos) return true;
  // The byte-size test accepts only the bare character: 购 takes three UTF-8 bytes, so a line
  // shorter than 4 bytes that contains it is exactly "购".
  return text.find(first_char) != std::string_view::npos && text.size() < 4;
}

std::string position(float x, float y) { return "x=" + fixed(x, 1) + ", y=" + fixed(y, 1); }

}  // namespace

bool is_buyer_label(std::string_view text) { return is_label(text, "购买方", "购"); }
bool is_seller_label(std::string_view text) { return is_label(text, "销售方", "销"); }

void report_key_positions(const std::vector<LayoutLine>& lines, float page_width, const Emit& emit) {
  const float middle = page_middle(page_width);
  bool buyer_found = false, seller_found = false;
  for (const LayoutLine& line : lines) {
    const std::string text = line_text(line);
    // Each label is reported once, at its first line; one line can count as both.
    if (!buyer_found && is_buyer_label(text)) {
      buyer_found = true;
      emit("购买方标签位置: " + position(x_min(line), y(line)));
    }
    if (!seller_found && is_seller_label(text)) {
      seller_found = true;
      emit("销售方标签位置: " + position(x_min(line), y(line)));
    }
  }
  emit("\n左侧区域（x < " + fixed(middle, 1) + "）的公司和税号:");
  report_company_lists(lines, middle, emit);
}

}  // namespace glyphtrace
