#pragma once
// The buyer recogniser: name and tax identifier of the invoice's buyer.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "pdf_processor.h"

namespace qv {

struct BuyerInfo {
  std::optional<std::string> name;
  std::optional<std::string> tax_id;
};

BuyerInfo extract_buyer(const std::filesystem::path& path, std::string_view text);
BuyerInfo extract_buyer_by_layout(const PageLayout& layout);
BuyerInfo extract_buyer_from_text(std::string_view text);

}  // namespace qv
