// Writes invoice PDFs and archives of them for the end-to-end tests:
//   qv_e2e_make_invoices <folder> <count>        count numbered invoices in one folder
//   qv_e2e_make_invoices road <folder>           the mixed folder tree of the main road
//   qv_e2e_make_invoices zip <file.zip> <count>  an archive of numbered invoices
//   qv_e2e_make_invoices rar <file.rar> <count>
// Numbered invoices carry 20-digit numbers from one series, so the same count made
// twice gives the same numbers (duplicates across analyses).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf_fixture.h"
#include "rar5_writer.h"
#include "zip_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string number_of(int i, const std::string& series = "2511200000001234") {
  std::string tail = std::to_string(1000 + i);
  return series + tail.substr(tail.size() - 4);
}

fixture::InvoiceSpec numbered(int i, const std::string& series = "2511200000001234") {
  fixture::InvoiceSpec spec;
  spec.number = number_of(i, series);
  spec.amount = std::to_string(100 * i) + ".00";
  return spec;
}

std::string pdf_bytes(const fixture::Page& page) {
  fixture::TempDir dir;
  fixture::write_pdf(dir / "x.pdf", {page});
  return fixture::read_file(dir / "x.pdf");
}

void write_count(const fs::path& folder, int count) {
  fs::create_directories(folder);
  for (int i = 1; i <= count; ++i) {
    fixture::write_pdf(folder / ("invoice-" + std::to_string(i) + ".pdf"), {fixture::electronic_invoice_page(numbered(i))});
  }
}

fixture::InvoiceSpec spec(const std::string& number, const std::string& buyer, const std::string& tax_id,
                          const std::string& item, const std::string& amount) {
  fixture::InvoiceSpec s;
  s.number = number;
  s.buyer_name = buyer;
  s.buyer_tax_id = tax_id;
  s.item = item;
  s.amount = amount;
  return s;
}

// Two months of invoices for one company: categories, a buyer that is not the
// company's, a number repeated inside the tree, a page without an amount, and a
// file that is not a PDF.
void write_road(const fs::path& root) {
  const std::string company = "北京某某科技有限公司";
  const std::string company_tax = "91110108MA01XY5K3P";
  fs::path jan = root / "2024-一月";
  fs::path feb = root / "2024-二月";
  fs::create_directories(jan);
  fs::create_directories(feb);
  fixture::write_pdf(jan / "办公用品.pdf",
                     {fixture::electronic_invoice_page(spec("25112000000000000101", company, company_tax, "*办公用品*签字笔", "1200.00"))});
  fixture::write_pdf(jan / "餐费.pdf", {fixture::electronic_invoice_page(spec("25112000000000000102", "上海另一家贸易有限公司",
                                                                              "91310000MA1FL9ZZ9Z", "*餐饮服务*餐费", "88.50"))});
  fixture::write_file(jan / "说明.txt", "not an invoice\n");
  fixture::write_pdf(feb / "软件服务.pdf", {fixture::electronic_invoice_page(spec("25112000000000000103", company, company_tax,
                                                                                  "*信息技术服务*软件开发服务", "35000.00"))});
  fixture::write_pdf(feb / "办公用品-复印.pdf",
                     {fixture::electronic_invoice_page(spec("25112000000000000101", company, company_tax, "*办公用品*签字笔", "1200.00"))});
  fixture::Page blank;
  blank.runs = {{40, 760, "收据（非发票）", 14}, {40, 730, "本页没有金额", 10}};
  fixture::write_pdf(feb / "收据.pdf", {blank});
}

std::vector<std::pair<std::string, std::string>> archive_entries(int count) {
  std::vector<std::pair<std::string, std::string>> out;
  for (int i = 1; i <= count; ++i) {
    // Numbers of their own series, so archives do not repeat the folder invoices.
    out.emplace_back("发票/archive-" + std::to_string(i) + ".pdf", pdf_bytes(fixture::electronic_invoice_page(numbered(i, "2511200000009876"))));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 2 && args[0] == "road") {
      write_road(args[1]);
    } else if (args.size() == 3 && args[0] == "zip") {
      std::vector<fixture::ZipItem> items;
      for (auto& [name, data] : archive_entries(std::atoi(args[2].c_str()))) items.push_back({name, data});
      fixture::write_zip(args[1], items);
    } else if (args.size() == 3 && args[0] == "rar") {
      std::vector<fixture::RarItem> items;
      for (auto& [name, data] : archive_entries(std::atoi(args[2].c_str()))) items.push_back({name, data});
      fixture::write_rar5(args[1], items);
    } else if (args.size() == 2) {
      write_count(args[0], std::atoi(args[1].c_str()));
    } else {
      std::fprintf(stderr, "usage: qv_e2e_make_invoices <folder> <count> | road <folder> | zip|rar <file> <count>\n");
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qv_e2e_make_invoices: %s\n", e.what());
    return 1;
  }
  return 0;
}
