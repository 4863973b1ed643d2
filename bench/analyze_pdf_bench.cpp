// Per-PDF analysis over a generated set of invoices in three layouts (current
// all-electronic, older with invoice code and cipher area, railway e-ticket):
//  - BM_AnalyzePdf: the whole analysis, PDFs per second (items_per_second);
//  - BM_RuleLogic: the recognisers alone on text and first-page layouts read
//    beforehand (patterns, line grouping, rules): no PDFium at all;
//  - BM_RuleShare: both over the same set, interleaved, with the share of the analysis
//    time that the rule logic takes (rule_share_pct).
// Runs from any folder: the build places PDFium beside the benchmark.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include "amount_extractor.h"
#include "analyze_pdf.h"
#include "buyer_extractor.h"
#include "invoice_extractor.h"
#include "invoice_layouts.h"
#include "item_extractor.h"
#include "pdf_fixture.h"
#include "pdf_processor.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPdfCount = 240;

struct Input {
  fs::path path;
  std::string text;
  qv::PageLayout layout;
};

std::string money(int cents) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.%02d", cents / 100, cents % 100);
  return buf;
}

std::string digits(long long value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", width, value);
  return buf;
}

fixture::Page make_page(int i) {
  const int cents = 1000 + (i * 7919) % 9'000'000;  // 10.00 to about 90,000.00
  const char* buyers[] = {"北京某某科技有限公司", "上海某某信息技术股份公司", "广州某某餐饮管理有限公司",
                          "深圳某某咨询合伙企业"};
  const char* items[] = {"*信息技术服务*软件开发服务", "*餐饮服务*餐费", "*经纪代理服务*代订车费",
                         "*办公用品*打印纸"};
  switch (i % 3) {
    case 0: {
      fixture::InvoiceSpec s;
      s.number = "2511200000" + digits(i * 104729LL, 10);
      s.buyer_name = buyers[i % 4];
      s.item = items[i % 4];
      s.amount = money(cents);
      return fixture::electronic_invoice_page(s);
    }
    case 1: {
      fixture::OlderInvoiceSpec s;
      s.number = digits(10000000 + i * 3571LL, 8);
      s.buyer_name = buyers[(i + 1) % 4];
      s.item = items[(i + 1) % 4];
      s.amount = money(cents);
      return fixture::older_invoice_page(s);
    }
    default: {
      fixture::RailwayTicketSpec s;
      s.number = "2511911000" + digits(i * 7877LL, 10);
      s.fare = money(cents % 200'000);
      s.buyer_name = "某某" + std::to_string(i % 10) + "科技有限公司";
      return fixture::railway_ticket_page(s);
    }
  }
}

// The generated PDFs with their text and first-page layout read once.
const std::vector<Input>& corpus() {
  static fixture::TempDir dir;
  static const std::vector<Input> inputs = [] {
    std::vector<Input> all;
    for (int i = 0; i < kPdfCount; ++i) {
      fs::path path = dir / ("invoice-" + std::to_string(i) + ".pdf");
      fixture::write_pdf(path, {make_page(i)});
      auto text = qv::extract_pdf_text(path);
      auto layout = qv::extract_first_page_chars(path);
      if (!text || !layout) {
        std::fprintf(stderr, "cannot read %s: %s%s\n", path.c_str(), text.error.c_str(), layout.error.c_str());
        std::exit(1);
      }
      all.push_back({path, *text, *layout});
    }
    return all;
  }();
  return inputs;
}

// What analyze_pdf does after the PDFium reads: every recogniser's rules, in order.
void run_rules(const Input& in) {
  auto number = qv::extract_invoice_number_from_layout(in.layout, in.text);
  auto buyer = qv::extract_buyer_with(in.text, [&] { return std::optional<qv::PageLayout>(in.layout); });
  auto category = qv::extract_category(in.text);
  auto amount = qv::extract_amount_from_layout(in.layout, in.text);
  benchmark::DoNotOptimize(number);
  benchmark::DoNotOptimize(buyer);
  benchmark::DoNotOptimize(category);
  benchmark::DoNotOptimize(amount);
}

void analyze_all() {
  for (const Input& in : corpus()) {
    auto record = qv::analyze_pdf(in.path, in.path.filename().string());
    if (!record.amount) std::fprintf(stderr, "no amount in %s\n", in.path.c_str());
    benchmark::DoNotOptimize(record);
  }
}

void rules_all() {
  for (const Input& in : corpus()) run_rules(in);
}

void BM_AnalyzePdf(benchmark::State& state) {
  const auto& inputs = corpus();
  for (auto _ : state) analyze_all();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}

void BM_RuleLogic(benchmark::State& state) {
  const auto& inputs = corpus();
  for (auto _ : state) rules_all();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}

void BM_RuleShare(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  const double n = static_cast<double>(corpus().size());
  rules_all();  // patterns compiled before timing
  clock::duration analysis{}, rules{};
  for (auto _ : state) {
    auto t0 = clock::now();
    analyze_all();
    auto t1 = clock::now();
    rules_all();
    auto t2 = clock::now();
    analysis += t1 - t0;
    rules += t2 - t1;
  }
  const double a = std::chrono::duration<double, std::micro>(analysis).count() / state.iterations() / n;
  const double r = std::chrono::duration<double, std::micro>(rules).count() / state.iterations() / n;
  state.counters["analysis_us_per_pdf"] = a;
  state.counters["rules_us_per_pdf"] = r;
  state.counters["rule_share_pct"] = 100.0 * r / a;
  state.counters["pdfs_per_second"] = 1e6 / a;
}

}  // namespace

BENCHMARK(BM_AnalyzePdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RuleLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuleShare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
