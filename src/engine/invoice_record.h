#pragma once
#include <optional>
#include <string>

namespace qv {

// The result for one PDF; built only by analyze_pdf.
struct InvoiceRecord {
  std::string file_path;
  std::string file_name;
  std::optional<double> amount;
  std::optional<std::string> match_type;
  std::optional<std::string> error;
  bool needs_review = false;
  std::optional<std::string> invoice_number;
  std::optional<std::string> buyer_name;
  std::optional<std::string> buyer_tax_id;
  std::optional<std::string> category;
};

}  // namespace qv
