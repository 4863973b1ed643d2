// Cost of the per-request PDFium cycle: library load + bind + init + teardown alone,
// and each read operation in full on a one-page invoice-like PDF. The document work
// of a read is its full time minus the cycle. Runs from any folder: the build places
// PDFium beside the benchmark.
#include <benchmark/benchmark.h>

#include "pdf_fixture.h"
#include "pdf_processor.h"
#include "pdfium_loader.h"

namespace {

const fixture::TempDir& dir() {
  static fixture::TempDir d;
  return d;
}

std::filesystem::path invoice() {
  static std::filesystem::path p = [] {
    auto path = dir() / "invoice.pdf";
    fixture::write_pdf(path, {fixture::electronic_invoice_page()});
    return path;
  }();
  return p;
}

void BM_LoadInitTeardown(benchmark::State& state) {
  for (auto _ : state) {
    auto lib = qv::load_pdfium();
    if (!lib) state.SkipWithError(lib.error.c_str());
    benchmark::DoNotOptimize(lib);
  }
}

void BM_ExtractPdfText(benchmark::State& state) {
  auto path = invoice();
  for (auto _ : state) {
    auto text = qv::extract_pdf_text(path);
    if (!text) state.SkipWithError(text.error.c_str());
    benchmark::DoNotOptimize(text);
  }
}

void BM_ExtractFirstPageChars(benchmark::State& state) {
  auto path = invoice();
  for (auto _ : state) {
    auto layout = qv::extract_first_page_chars(path);
    if (!layout) state.SkipWithError(layout.error.c_str());
    benchmark::DoNotOptimize(layout);
  }
}

}  // namespace

BENCHMARK(BM_LoadInitTeardown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractPdfText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractFirstPageChars)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
