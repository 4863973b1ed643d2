/*
 * Lays out one page: sorts the characters into reading order and groups them into lines once. The
 * same lines then feed the listing and the key-position report, each after its header.
 */
#include "page_report.h"

#include <string>
#include <utility>

#include "key_positions.h"
#include "layout_lines.h"
#include "reading_order.h"

namespace glyphtrace {

void report_page(std::vector<PageChar> chars, float page_width, const Emit& emit) {
  sort_reading_order(chars);
  const std::vector<LayoutLine> lines = group_lines(std::move(chars));
  emit(kListingHeader);
  emit(std::string(100, '-'));
  const float middle = page_middle(page_width);
  report_lines(lines, middle, emit);
  emit(kKeyInfoHeader);
  report_key_positions(lines, page_width, emit);
  emit("");
}

}  // namespace glyphtrace
