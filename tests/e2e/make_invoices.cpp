// Writes a folder of invoice PDFs for the end-to-end tests:
//   qv_e2e_make_invoices <folder> <count>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "pdf_fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qv_e2e_make_invoices <folder> <count>\n");
    return 1;
  }
  std::filesystem::path folder = argv[1];
  int count = std::atoi(argv[2]);
  try {
    std::filesystem::create_directories(folder);
    for (int i = 1; i <= count; ++i) {
      fixture::InvoiceSpec spec;
      spec.number = "251120000000123456" + std::to_string(10 + i);
      spec.amount = std::to_string(100 * i) + ".00";
      fixture::write_pdf(folder / ("invoice-" + std::to_string(i) + ".pdf"), {fixture::electronic_invoice_page(spec)});
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qv_e2e_make_invoices: %s\n", e.what());
    return 1;
  }
  return 0;
}
