// Where glyphtrace finds PDFium: every candidate folder that holds the library is
// tried in turn (program folder, current folder, its pdfium/ sub-folder), then the
// system search. The program is copied into a fresh folder so that the build folder
// and the repository's pdfium/ play no part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pdf_fixture.h"
#include "run_program.h"

namespace fs = std::filesystem;
using gt_test::run;
using gt_test::RunOptions;

namespace {

const fs::path kRealPdfium = gt_test::kRepoRoot / "pdfium" / "libpdfium.so";
const fs::path kStubPdfium = GLYPHTRACE_STUB_PDFIUM;

struct Install {
  fixture::TempDir program_dir;
  fixture::TempDir work_dir;
  fs::path pdf;
  Install() {
    fs::copy_file(gt_test::kGlyphtrace, program_dir / "glyphtrace");
    pdf = work_dir / "doc.pdf";
    fixture::write_pdf_without_pages(pdf);
  }
  RunOptions options(std::map<std::string, std::string> env = {}) const {
    RunOptions o;
    o.program = program_dir / "glyphtrace";
    o.cwd = work_dir.path;
    o.env = std::move(env);
    o.env["NO_COLOR"] = "1";
    return o;
  }
};

const std::string kReport = "=== 分析文件: doc.pdf ===\n\n";

void expect_report(const gt_test::RunResult& r) {
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(gt_test::mask_timestamps(r.out), "T  INFO glyphtrace: " + kReport);
}

TEST(GlyphtraceLookup, WithoutAnyLibraryTheLoadByBareNameFails) {
  Install s;
  for (const std::string& path : {std::string("doc.pdf"), std::string("no-such.pdf")}) {
    auto r = run({path}, s.options());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "分析失败: 无法加载 PDFium 库: 加载动态库失败: libpdfium.so: cannot open shared object file: No such "
              "file or directory\n");
  }
}

TEST(GlyphtraceLookup, EachCandidateFolderServes) {
  for (int where = 0; where < 3; ++where) {
    Install s;
    const fs::path dir = where == 0 ? s.program_dir.path : where == 1 ? s.work_dir.path : s.work_dir / "pdfium";
    fs::create_directories(dir);
    fs::create_symlink(kRealPdfium, dir / "libpdfium.so");
    SCOPED_TRACE(where);
    expect_report(run({"doc.pdf"}, s.options()));
  }
}

TEST(GlyphtraceLookup, CandidatesThatFailAreSkippedSilently) {
  // Program folder: a file that is no library; current folder: a directory of the
  // library's name; pdfium/: the real one.
  Install s;
  std::ofstream(s.program_dir / "libpdfium.so") << "not a shared object\n";
  fs::create_directory(s.work_dir / "libpdfium.so");
  fs::create_directory(s.work_dir / "pdfium");
  fs::create_symlink(kRealPdfium, s.work_dir / "pdfium" / "libpdfium.so");
  expect_report(run({"doc.pdf"}, s.options()));
}

TEST(GlyphtraceLookup, ALibraryLackingEntryPointsIsPassedOver) {
  Install s;
  fs::copy_file(kStubPdfium, s.program_dir / "libpdfium.so");
  fs::create_symlink(kRealPdfium, s.work_dir / "libpdfium.so");
  expect_report(run({"doc.pdf"}, s.options()));
}

TEST(GlyphtraceLookup, SystemSearchYieldingAnIncompleteLibraryNamesTheMissingExport) {
  Install s;
  auto r = run({"doc.pdf"}, s.options({{"LD_LIBRARY_PATH", kStubPdfium.parent_path().string()}}));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("分析失败: 无法加载 PDFium 库: 解析导出函数 FPDF_DestroyLibrary 失败: ", 0), 0u) << r.err;
}

}  // namespace
