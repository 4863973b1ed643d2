#pragma once
// The buyer block of the first page: the left half of the page between the top 5 %
// and the bottom 20 % of the span of character tops, read row by row.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "buyer_extractor.h"
#include "pdf_processor.h"

namespace qv {

inline constexpr std::array<std::string_view, 4> NAME_LABELS = {"名称：", "名称:", "称：", "称:"};
inline constexpr std::string_view TAX_ID_15_PATTERN = "^[0-9]{15}$";

// Single-precision bounds of the block; computed anew for every layout.
struct BlockBounds {
  float x_limit = 0;
  float upper = 0;
  float lower = 0;
};

BlockBounds buyer_block_bounds(const PageLayout& layout);

// Every character left of x_limit whose top lies strictly between lower and upper,
// in input order; a NaN coordinate fails the comparisons.
std::vector<std::reference_wrapper<const PdfChar>> select_buyer_block_chars(const std::vector<PdfChar>& chars,
                                                                            float x_limit, float upper,
                                                                            float lower);

// The block's characters read row by row (top row first, each row left to right).
std::string buyer_block_text(const PageLayout& layout);

// The name and tax identifier found in a block text.
std::optional<std::string> find_block_name(std::string_view block_text);
std::optional<std::string> find_block_tax_id(std::string_view block_text);

}  // namespace qv
