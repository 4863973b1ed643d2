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
// The buyer's own name label as a row of the block prints it.
inline constexpr std::array<std::string_view, 4> ROW_NAME_LABELS = {"名称：", "名称:", "名 称：", "名 称:"};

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

// The block's rows, top row first, each read left to right.
std::vector<std::string> buyer_block_rows(const PageLayout& layout);
// The block's rows joined with no separator.
std::string buyer_block_text(const PageLayout& layout);

// The name found by the company suffixes, and the tax identifier, in a block text.
std::optional<std::string> find_block_name(std::string_view block_text);
std::optional<std::string> find_block_tax_id(std::string_view block_text);
// What follows the name label on the first row that holds one, trimmed and cut at
// the name stop words; absent when no row holds a label.
std::optional<std::string> block_label_value(const std::vector<std::string>& rows);
// The buyer's name: the suffixes' name, unless the label value is a plausible name
// and either the suffixes found none or the label value goes on after their name.
std::optional<std::string> find_block_buyer_name(std::string_view block_text, const std::vector<std::string>& rows);

}  // namespace qv
