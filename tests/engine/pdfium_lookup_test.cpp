// Where the text layer looks for PDFium: the first existing candidate only, then the
// system search. Runs a probe program placed in a scratch tree.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "pdf_fixture.h"
#include "pdfium_loader.h"

namespace fs = std::filesystem;

namespace {

// Resolved against the test's working directory when the program starts; `real_lib` copies this
// file into each candidate directory.
const fs::path kRealLib = fs::absolute("pdfium/libpdfium.so");

// A scratch tree with the probe in app/bin, a separate work directory that becomes the probe's
// working directory, and a one-page PDF holding "A".
struct Tree {
  fixture::TempDir root;
  fs::path bin = root.path / "app" / "bin";
  fs::path work = root.path / "work";
  fs::path pdf = root.path / "a.pdf";
  Tree() {
    fs::create_directories(bin);
    fs::create_directories(work);
    // The probe sits in bin, so its own directory is the first candidate in the walk.
    fs::copy_file(PDFIUM_PROBE, bin / "probe");
    fixture::write_pdf(pdf, {fixture::Page{595, 842, {{50, 700, "A"}}}});
  }
  void real_lib(const fs::path& dir) {
    fs::create_directories(dir);
    fs::copy_file(kRealLib, dir / "libpdfium.so");
  }
  // A file with the library's name that exists but cannot be loaded.
  void broken_lib(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "libpdfium.so") << "not a shared object";
  }
  // Runs the probe from `work`; the system search sees only `search_path`.
  std::string run(const std::string& search_path = "") {
    // `env -u` drops any inherited LD_LIBRARY_PATH, so the system search sees only `search_path`;
    // stderr is merged so that load errors land in the returned output.
    std::string cmd = "cd '" + work.string() + "' && env -u LD_LIBRARY_PATH " +
                      (search_path.empty() ? "" : "LD_LIBRARY_PATH='" + search_path + "' ") + "'" +
                      (bin / "probe").string() + "' '" + pdf.string() + "' 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 512> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    pclose(p);
    return out;
  }
};

const std::string kLoadError = "error 无法加载 PDFium 库: ";

}  // namespace

TEST(PdfiumLookup, CandidateOrder) {
  auto dirs = qv::pdfium_candidate_dirs(fs::path("/x/bin"), fs::path("/w"));
  // The executable's directory, the working directory, the executable's ../Frameworks and
  // ../Resources, then the working directory's pdfium; a missing path drops just its own entries.
  std::vector<fs::path> expected = {"/x/bin", "/w", "/x/bin/../Frameworks", "/x/bin/../Resources", "/w/pdfium"};
  EXPECT_EQ(dirs, expected);
  EXPECT_EQ(qv::pdfium_candidate_dirs(std::nullopt, fs::path("/w")), (std::vector<fs::path>{"/w", "/w/pdfium"}));
  EXPECT_EQ(qv::pdfium_candidate_dirs(fs::path("/x"), std::nullopt),
            (std::vector<fs::path>{"/x", "/x/../Frameworks", "/x/../Resources"}));
}

TEST(PdfiumLookup, FindsTheLibraryInEachCandidate) {
  for (const char* where : {"app/bin", "work", "app/Frameworks", "app/Resources", "work/pdfium"}) {
    Tree t;
    t.real_lib(t.root.path / where);
    EXPECT_EQ(t.run(), "ok A\n") << where;
  }
}

TEST(PdfiumLookup, OnlyTheFirstExistingCandidateIsTried) {
  Tree t;
  t.broken_lib(t.work);                         // candidate 2: exists, does not load
  t.real_lib(t.root.path / "app" / "Resources");  // candidate 4: never looked at
  t.real_lib(t.work / "pdfium");                // candidate 5: never looked at
  std::string out = t.run();
  EXPECT_EQ(out.rfind(kLoadError, 0), 0u) << out;
  EXPECT_NE(out.find("libpdfium.so"), std::string::npos) << out;  // the fallback's own failure
  EXPECT_NE(out.find("。请确保 PDFium 库已正确安装。"), std::string::npos) << out;
}

TEST(PdfiumLookup, DirectoryNamedLikeTheLibraryEndsTheWalk) {
  Tree t;
  // A directory at the first candidate counts as existing and stops the walk, so the real library
  // in work/pdfium is never reached.
  fs::create_directories(t.bin / "libpdfium.so");
  t.real_lib(t.work / "pdfium");
  EXPECT_EQ(t.run().rfind(kLoadError, 0), 0u);
}

TEST(PdfiumLookup, BrokenCandidateFallsBackToTheSystemSearch) {
  Tree t;
  t.broken_lib(t.bin);
  fixture::TempDir system_dir;
  t.real_lib(system_dir.path);
  // The broken library in bin is the first candidate and fails to load; the system search then
  // finds the real copy through LD_LIBRARY_PATH.
  EXPECT_EQ(t.run(system_dir.path.string()), "ok A\n");
}

TEST(PdfiumLookup, NoLibraryAnywhereGivesTheLoadError) {
  Tree t;
  EXPECT_EQ(t.run().rfind(kLoadError, 0), 0u);
}
