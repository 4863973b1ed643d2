#include "buyer_extractor.h"

#include "buyer_railway.h"

namespace qv {

BuyerInfo extract_buyer_with(std::string_view text, const std::function<std::optional<PageLayout>()>& read_layout) {
  // On a railway ticket one field found by its label answers for both.
  BuyerInfo railway = extract_railway_buyer(text);
  if (railway.name || railway.tax_id) return railway;

  BuyerInfo page;
  if (std::optional<PageLayout> layout = read_layout()) {
    page = extract_buyer_by_layout(*layout);
    if (page.name && page.tax_id) return page;
  }
  // Each missing field is filled on its own from the whole text.
  BuyerInfo whole = extract_buyer_from_text(text);
  if (!page.name) page.name = std::move(whole.name);
  if (!page.tax_id) page.tax_id = std::move(whole.tax_id);
  return page;
}

BuyerInfo extract_buyer(const std::filesystem::path& path, std::string_view text) {
  return extract_buyer_with(text, [&]() -> std::optional<PageLayout> {
    // An unreadable first page only removes the block's contribution.
    Result<PageLayout> layout = extract_first_page_chars(path);
    return std::move(layout.value);
  });
}

}  // namespace qv
