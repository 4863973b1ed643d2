/*
 * Turns one PDF into an InvoiceRecord. The document text is read first; if that fails, the record
 * carries the error text plus the manual-check suffix and is flagged for review. Otherwise the
 * invoice number, buyer, category and amount are filled in from the recognisers.
 */
#include "analyze_pdf.h"

#include "amount_extractor.h"
#include "buyer_extractor.h"
#include "invoice_extractor.h"
#include "item_extractor.h"
#include "pdf_processor.h"
#include "unicode_text.h"

namespace qv {

InvoiceRecord analyze_pdf(const std::filesystem::path& path, std::string_view file_name) {
  InvoiceRecord record;
  // The native path bytes may not be UTF-8, so invalid parts become U+FFFD.
  record.file_path = lossy_utf8(path.native());
  record.file_name = std::string(file_name);

  auto text = extract_pdf_text(path);
  if (!text) {
    record.error = text.error + std::string(MANUAL_CHECK_SUFFIX);
    record.needs_review = true;
    return record;
  }

  // The recognisers run in this order; each reads the first page itself when it needs it.
  record.invoice_number = extract_invoice_number(path, *text);
  BuyerInfo buyer = extract_buyer(path, *text);
  record.buyer_name = std::move(buyer.name);
  record.buyer_tax_id = std::move(buyer.tax_id);
  record.category = extract_category(*text);
  if (auto amount = extract_amount(path, *text)) {
    record.amount = amount->amount;
    record.match_type = std::move(amount->match_type);
  } else {
    record.error = std::string(NO_AMOUNT_ERROR);
    record.needs_review = true;
  }
  return record;
}

}  // namespace qv
