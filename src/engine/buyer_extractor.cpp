#include "buyer_extractor.h"

namespace qv {

// Placeholder until the buyer rules land.
BuyerInfo extract_buyer(const std::filesystem::path&, std::string_view) { return {}; }
BuyerInfo extract_buyer_by_layout(const PageLayout&) { return {}; }
BuyerInfo extract_buyer_from_text(std::string_view) { return {}; }

}  // namespace qv
