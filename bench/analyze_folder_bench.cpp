// analyze_folder over a generated tree of 1,000 one-page invoice PDFs in nested
// sub-folders, run through quorvane-invoke exactly as a page request would run:
// wall time, PDFs per second and the peak resident memory of that process. For
// reference, the same run times pdftotext (poppler-utils) started once per file.
// Targets: at most 1.5x the reference time, peak memory under 150 MB.
//
// The PDFs are those the fixture writes, each embedding a small TrueType subset of
// its CJK font as issued e-invoices do. The back end's own share (walk, events,
// grouping, JSON) is timed in-process with a stand-in analyser.
// Runs from any folder: the build places PDFium beside this benchmark and
// quorvane-invoke. Not a Google Benchmark case: each figure comes from one whole run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_run.h"
#include "json_writer.h"
#include "pdf_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kOuter = 10;
constexpr int kInner = 10;
constexpr int kPerFolder = 10;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string money(int cents) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.%02d", cents / 100, cents % 100);
  return buf;
}

// Relative paths of the tree: 10 months x 10 batches x 10 invoices.
std::vector<fs::path> tree_layout() {
  std::vector<fs::path> out;
  int n = 0;
  for (int a = 0; a < kOuter; ++a) {
    for (int b = 0; b < kInner; ++b) {
      for (int k = 0; k < kPerFolder; ++k, ++n) {
        out.push_back(fs::path("2025年" + std::to_string(a + 1) + "月") / ("批次" + std::to_string(b + 1)) /
                      ("发票" + std::to_string(n) + ".pdf"));
      }
    }
  }
  return out;
}

pid_t spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

struct ChildRun {
  int exit_code = -1;
  double seconds = 0;
  long max_rss_kb = 0;
};

// Runs argv with its output discarded. The peak RSS is the child's own as long as
// this process stays small (Linux carries the spawner's high-water mark across exec).
ChildRun run_child(const std::vector<std::string>& args) {
  ChildRun run;
  const auto start = Clock::now();
  const pid_t pid = spawn(args);
  if (pid > 0) {
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.max_rss_kb = usage.ru_maxrss;
  }
  run.seconds = since(start);
  return run;
}

// Writes the tree in a child process so that cairo's memory never counts towards
// the measured runs.
bool generate(const fs::path& root, const std::vector<fs::path>& layout) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int n = 0;
    for (const fs::path& rel : layout) {
      fixture::InvoiceSpec spec;
      char number[24];
      std::snprintf(number, sizeof number, "2511200000%010d", (n * 7919) % 1000000000);
      spec.number = number;
      spec.amount = money(1000 + (n++ * 7919) % 900000);
      fs::create_directories((root / rel).parent_path());
      fixture::write_pdf(root / rel, {fixture::electronic_invoice_page(spec)});
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::uintmax_t tree_bytes(const fs::path& root) {
  std::uintmax_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) total += e.file_size();
  }
  return total;
}

bool measure(const char* title, const fs::path& invoke, const fs::path& root, const std::vector<fs::path>& layout) {
  const std::string args = "{\"folderPath\":" + qv::json_string(root.string()) + "}";
  // Warm the page cache and the dynamic loader for both contestants.
  run_child({"pdftotext", (root / layout.front()).string(), "-"});
  run_child({invoke.string(), "count_pdfs_in_folder", args});

  const ChildRun analysis = run_child({invoke.string(), "analyze_folder", args});
  if (analysis.exit_code != 0) {
    std::fprintf(stderr, "analyze_folder failed (exit code %d)\n", analysis.exit_code);
    return false;
  }
  const auto ref_start = Clock::now();
  for (const fs::path& rel : layout) {
    if (run_child({"pdftotext", (root / rel).string(), "-"}).exit_code != 0) {
      std::fprintf(stderr, "pdftotext failed on %s\n", (root / rel).c_str());
      return false;
    }
  }
  const double ref_seconds = since(ref_start);
  const double n = static_cast<double>(layout.size());
  const double ratio = analysis.seconds / ref_seconds;
  const double peak_mb = static_cast<double>(analysis.max_rss_kb) / 1024.0;
  std::printf("\n%s (%.0f KB per PDF on average)\n", title, static_cast<double>(tree_bytes(root)) / n / 1024.0);
  std::printf("  analyze_folder:          %.2f s, %.1f PDFs/s, peak RSS %.1f MB\n", analysis.seconds,
              n / analysis.seconds, peak_mb);
  std::printf("  pdftotext once per file: %.2f s, %.1f PDFs/s\n", ref_seconds, n / ref_seconds);
  std::printf("  time vs reference %.2fx (target <= 1.5x: %s), peak memory target < 150 MB: %s\n", ratio,
              ratio <= 1.5 ? "met" : "missed", peak_mb < 150.0 ? "met" : "missed");
  return true;
}

// Walk, events, grouping and JSON of one analyze_folder, with a stand-in analyser.
void measure_back_end_share(const fs::path& root) {
  std::size_t events = 0;
  qv::AppHandle app;
  app.emit = [&](const std::string&, const std::string& payload) { events += payload.size() > 0; };
  const auto stand_in = [](const fs::path& path, std::string_view name) {
    qv::InvoiceRecord r;
    r.file_path = path.string();
    r.file_name = std::string(name);
    r.amount = 1200.0;
    r.match_type = "坐标-大写金额行";
    return r;
  };
  const auto start = Clock::now();
  auto result = qv::analyze_directory(app, root, root.string(), stand_in);
  const std::string json = result ? qv::to_json(*result) : std::string();
  std::printf("\nback end without the engine (walk, %zu events, grouping, %zu bytes of JSON): %.1f ms\n", events,
              json.size(), since(start) * 1000.0);
}

fs::path program_dir() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

}  // namespace

int main() {
  const fs::path invoke = program_dir() / "quorvane-invoke";
  if (!fs::exists(invoke)) {
    std::fprintf(stderr, "quorvane-invoke not found beside this program (%s)\n", invoke.c_str());
    return 1;
  }
  fixture::TempDir tmp;
  const std::vector<fs::path> layout = tree_layout();
  const auto gen_start = Clock::now();
  const fs::path root = tmp / "发票";
  if (!generate(root, layout)) {
    std::fprintf(stderr, "generating the PDFs failed\n");
    return 1;
  }
  std::printf("generated %zu PDFs in nested folders in %.1f s\n", layout.size(), since(gen_start));
  if (!measure("invoice PDFs", invoke, root, layout)) return 1;
  measure_back_end_share(root);
  return 0;
}
