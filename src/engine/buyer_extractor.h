#pragma once
// The buyer recogniser: name and tax identifier of the invoice's buyer.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pdf_processor.h"

namespace qv {

struct BuyerInfo {
  std::optional<std::string> name;
  std::optional<std::string> tax_id;
};

// Railway-ticket labels first, then the first page's buyer block, then the whole
// text for whatever is still missing. Never fails; unfound fields are absent.
BuyerInfo extract_buyer(const std::filesystem::path& path, std::string_view text);
// The same rules with the first page supplied by `read_layout`, which is called at
// most once and only when the railway labels give neither field (nullopt when the
// page cannot be read).
BuyerInfo extract_buyer_with(std::string_view text, const std::function<std::optional<PageLayout>()>& read_layout);
BuyerInfo extract_buyer_by_layout(const PageLayout& layout);
BuyerInfo extract_buyer_from_text(std::string_view text);

}  // namespace qv
