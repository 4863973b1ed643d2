/*
 * Tests the path text helpers and the folder scan. The path_text functions split a path string
 * into name, parent and extension without touching the disk. walk_tree and walk_regular_files list
 * a folder depth-first. filter_pdf_entries and collect_skipped_entries split those entries into
 * PDFs to analyse and non-PDF files to report, leaving out hidden names. filter_pdf_paths and
 * collect_skipped_paths do the same for a list of selected paths. Both filters return pointers
 * into their input, so the walked vector or path list must outlive the result.
 */
#include "scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "path_text.h"
#include "pdf_fixture.h"

namespace {

namespace fs = std::filesystem;
using Opt = std::optional<std::string_view>;

// Creates the parent folders first, then a one-byte file.
void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The result is sorted so that comparisons do not depend on the listing order.
std::vector<std::string> relative_paths(const std::vector<const qv::WalkEntry*>& entries, const fs::path& root) {
  std::vector<std::string> out;
  for (const auto* e : entries) out.push_back(e->path.lexically_relative(root).string());
  return sorted(out);
}

// Trailing slashes, doubled slashes and "." components are ignored; a final ".." has a parent but
// no name. The extension is the text after the last dot, without the dot. A name whose only dot is
// leading (".pdf", ".profile") has none, "..pdf" has "pdf", and "name." has an empty one. "/" and
// "" yield none of the three.
TEST(PathText, FileNameParentAndExtension) {
  const struct {
    const char* path;
    Opt name;
    Opt parent;
    Opt ext;
  } cases[] = {
      {"/a/b.pdf", "b.pdf", "/a", "pdf"},
      {"/b.pdf", "b.pdf", "/", "pdf"},
      {"b.pdf", "b.pdf", "", "pdf"},
      {"/a/b/", "b", "/a", std::nullopt},
      {"/a//b.pdf", "b.pdf", "/a", "pdf"},
      {"/a/./b.txt/.", "b.txt", "/a", "txt"},
      {"/", std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"/a/..", std::nullopt, "/a", std::nullopt},
      {"/x/c.pdf.txt", "c.pdf.txt", "/x", "txt"},
      {"/x/report.tar.gz", "report.tar.gz", "/x", "gz"},
      {"/x/README", "README", "/x", std::nullopt},
      {"/x/.pdf", ".pdf", "/x", std::nullopt},
      {"/x/.profile", ".profile", "/x", std::nullopt},
      {"/x/name.", "name.", "/x", ""},
      {"/x/..pdf", "..pdf", "/x", "pdf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qv::path_file_name(c.path), c.name) << c.path;
    EXPECT_EQ(qv::path_parent(c.path), c.parent) << c.path;
    EXPECT_EQ(qv::path_extension(c.path), c.ext) << c.path;
  }
}

// "pdf" is matched in ASCII, ignoring case, and only as a real extension. Full-width letters, a
// bare ".pdf" and a path ending in ".." do not count. A name is hidden if it starts with a dot or
// with "__MACOSX", so "._scan.pdf" is hidden yet still has a PDF extension.
TEST(PathText, PdfExtensionAndHiddenNames) {
  for (const char* p : {"Scan01.PDF", "b.Pdf", "/x/c.pdf", "._scan.pdf"}) EXPECT_TRUE(qv::has_pdf_extension(p)) << p;
  for (const char* p : {"c.pdf.txt", ".pdf", "pdf", "a.ｐｄｆ", "a.pdf/..", "a.pd"}) {
    EXPECT_FALSE(qv::has_pdf_extension(p)) << p;
  }
  for (const char* n : {".DS_Store", "._notes.txt", "__MACOSX_list", "__MACOSX", ".pdf"}) {
    EXPECT_TRUE(qv::is_hidden_file_name(n)) << n;
  }
  for (const char* n : {"", "a.txt", "_MACOSX", "x.__MACOSX"}) EXPECT_FALSE(qv::is_hidden_file_name(n)) << n;
}

TEST(Scan, FolderTreeSplitsIntoPdfsSkippedAndHidden) {
  fixture::TempDir tmp;
  const fs::path root = tmp / "src";
  for (const char* f : {"Scan01.PDF", "b.Pdf", "c.pdf.txt", "photo.JPG", "report.tar.gz", "README", ".pdf",
                        "._scan.pdf", "._notes.txt", ".DS_Store", "__MACOSX_list", "__MACOSX/notes.txt",
                        "__MACOSX/x.pdf", "deep/er/d.pdf"}) {
    touch(root / f);
  }
  fs::create_directories(root / "old.pdf");
  touch(tmp / "elsewhere" / "real.pdf");
  touch(tmp / "elsewhere" / "z.pdf");
  fs::create_symlink(tmp / "elsewhere" / "real.pdf", root / "link.pdf");
  fs::create_symlink(tmp / "nowhere.pdf", root / "dangling.pdf");
  fs::create_directory_symlink(tmp / "elsewhere", root / "linkdir");

  const auto entries = qv::walk_regular_files(root);
  // Hidden PDF names and PDFs inside __MACOSX are still analysed. The ".pdf" file, the folder
  // old.pdf and the dangling link are not. A link to a file counts, but the linked folder is not
  // entered, so z.pdf is never seen.
  EXPECT_EQ(relative_paths(qv::filter_pdf_entries(entries), root),
            (std::vector<std::string>{"._scan.pdf", "Scan01.PDF", "__MACOSX/x.pdf", "b.Pdf", "deep/er/d.pdf",
                                      "link.pdf"}));
  std::vector<std::string> skipped;
  for (const qv::SkippedFile& s : qv::collect_skipped_entries(entries)) {
    // file_path is always the parent joined with file_name.
    EXPECT_EQ(s.file_path, (fs::path(s.file_path).parent_path() / s.file_name).string());
    skipped.push_back(fs::path(s.file_path).lexically_relative(root).string() + "|" + s.file_name + "|" + s.extension);
  }
  // Hidden files are never reported as skipped, but a file inside __MACOSX is, since only its own
  // name is checked. Extensions keep the dot and their case, as ".JPG" shows.
  EXPECT_EQ(sorted(skipped), (std::vector<std::string>{"README|README|", "__MACOSX/notes.txt|notes.txt|.txt",
                                                       "c.pdf.txt|c.pdf.txt|.txt", "photo.JPG|photo.JPG|.JPG",
                                                       "report.tar.gz|report.tar.gz|.gz"}));
}

TEST(Scan, WalkIsDepthFirstInListingOrderAndDoesNotEnterLinks) {
  fixture::TempDir tmp;
  const fs::path root = tmp / "r";
  for (const char* f : {"a/1.pdf", "a/b/2.pdf", "a/b/3.pdf", "c/4.pdf", "5.pdf", "e/f/g/6.pdf"}) touch(root / f);
  fs::create_directory_symlink(root / "a", root / "link_to_a");

  // The walk starts with the root at depth 0, and each entry's depth is its number of components
  // below the root.
  const auto walk = qv::walk_tree(root);
  ASSERT_FALSE(walk.empty());
  EXPECT_EQ(walk[0].path, root);
  EXPECT_EQ(walk[0].depth, 0u);
  // Each folder's entries in listing order, each folder's subtree right after it.
  std::vector<fs::path> expected;
  // Expected order comes from directory_iterator, so the test follows whatever order the
  // filesystem lists in.
  std::function<void(const fs::path&)> visit = [&](const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
      expected.push_back(e.path());
      if (e.is_directory() && !e.is_symlink()) visit(e.path());
    }
  };
  expected.insert(expected.begin(), root);
  visit(root);
  std::vector<fs::path> got;
  for (const auto& e : walk) {
    got.push_back(e.path);
    const fs::path rel = e.path.lexically_relative(root);
    const auto parts = static_cast<std::size_t>(std::distance(rel.begin(), rel.end()));
    EXPECT_EQ(e.depth, e.path == root ? 0u : parts) << e.path;
  }
  EXPECT_EQ(got, expected);
  // The folder link is listed once as an entry, but nothing below it is.
  EXPECT_EQ(std::count(got.begin(), got.end(), root / "link_to_a"), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), root / "link_to_a" / "1.pdf"), 0);
}

TEST(Scan, RootLinkIsFollowedAndRootTextIsKept) {
  fixture::TempDir tmp;
  touch(tmp / "real" / "a.pdf");
  fs::create_directory_symlink(tmp / "real", tmp / "via");
  const auto pdfs_of = [](const fs::path& root) {
    std::vector<std::string> out;
    const auto entries = qv::walk_regular_files(root);
    for (const auto* e : qv::filter_pdf_entries(entries)) out.push_back(e->path.string());
    return out;
  };
  // A root that is itself a link is followed. Entry paths keep the root text as given, so a
  // trailing slash yields ".../real/a.pdf" built from "real/" without normalising.
  EXPECT_EQ(pdfs_of(tmp / "via"), (std::vector<std::string>{(tmp / "via" / "a.pdf").string()}));
  EXPECT_EQ(pdfs_of((tmp / "real").string() + "/"), (std::vector<std::string>{(tmp / "real").string() + "/a.pdf"}));
  // A missing root gives an empty walk rather than an error.
  EXPECT_TRUE(qv::walk_tree(tmp / "missing").empty());
}

// A folder whose path is too long to open cannot be listed, even by root (the tests
// run as root, so permissions would not stop the walk).
TEST(Scan, UnlistableSubFolderContributesNothing) {
  fixture::TempDir tmp;
  touch(tmp / "src" / "ok.pdf");
  // 25 nested 200-byte names add about 5000 bytes beneath src, so the chain is built relative to
  // descriptors with mkdirat and openat.
  const std::string long_name(200, 'd');
  int fd = ::open((tmp / "src").c_str(), O_RDONLY | O_DIRECTORY);
  std::vector<int> fds;
  for (int i = 0; i < 25; ++i) {
    ASSERT_EQ(::mkdirat(fd, long_name.c_str(), 0755), 0);
    fds.push_back(fd);
    fd = ::openat(fd, long_name.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
  }
  ::close(::openat(fd, "lost.pdf", O_CREAT | O_WRONLY, 0644));

  const auto entries = qv::walk_regular_files(tmp / "src");
  // Only ok.pdf is found: lost.pdf deep in the chain is left out, and the walk itself still
  // succeeds.
  EXPECT_EQ(relative_paths(qv::filter_pdf_entries(entries), tmp / "src"), (std::vector<std::string>{"ok.pdf"}));

  // Tear the chain down from the inside; path-based removal cannot reach it.
  ::unlinkat(fd, "lost.pdf", 0);
  ::close(fd);
  // Each folder is removed from its parent's descriptor, innermost first, because a folder must be
  // empty before it can be removed.
  while (!fds.empty()) {
    ::unlinkat(fds.back(), long_name.c_str(), AT_REMOVEDIR);
    ::close(fds.back());
    fds.pop_back();
  }
}

// Entry paths keep the raw bytes, so the file can still be opened. The text forms replace each
// invalid byte with U+FFFD.
TEST(Scan, NamesThatAreNotUtf8BecomeLossyTextButStayReadable) {
  fixture::TempDir tmp;
  const fs::path root = tmp / "src";
  touch(root / "a\xff.pdf");
  touch(root / "b\xfe.txt");
  const auto entries = qv::walk_regular_files(root);
  const auto pdfs = qv::filter_pdf_entries(entries);
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(pdfs[0]->path.filename().string(), "a\xff.pdf");
  EXPECT_EQ(qv::file_name_text(pdfs[0]->path), "a\uFFFD.pdf");
  EXPECT_TRUE(qv::is_pdf_file(pdfs[0]->path));
  const auto skipped = qv::collect_skipped_entries(entries);
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].file_name, "b\uFFFD.txt");
  EXPECT_EQ(skipped[0].file_path, (root / "b").string() + "\uFFFD.txt");
}

// Selected paths are taken in order, and repeats are kept. A missing file and a folder named
// dir.pdf are in neither result. .hidden.txt is not reported, and both n.txt entries are, in input
// order.
TEST(Scan, SelectedPathsKeepOrderAndRepeats) {
  fixture::TempDir tmp;
  for (const char* f : {"a.pdf", "Y.PDF", "n.txt", ".hidden.txt", "dir.pdf/x"}) touch(tmp / f);
  const std::vector<std::string> paths = {
      (tmp / "a.pdf").string(),   (tmp / "missing.pdf").string(), (tmp / "n.txt").string(),
      (tmp / "dir.pdf").string(), (tmp / "a.pdf").string(),       (tmp / "Y.PDF").string(),
      (tmp / ".hidden.txt").string(), (tmp / "n.txt").string()};
  std::vector<std::string> pdfs;
  for (const std::string* p : qv::filter_pdf_paths(paths)) pdfs.push_back(*p);
  EXPECT_EQ(pdfs, (std::vector<std::string>{paths[0], paths[0], paths[5]}));
  const auto skipped = qv::collect_skipped_paths(paths);
  ASSERT_EQ(skipped.size(), 2u);
  EXPECT_EQ(skipped[0].file_path, paths[2]);
  EXPECT_EQ(skipped[0].extension, ".txt");
  EXPECT_EQ(skipped[1].file_name, "n.txt");
}

}  // namespace
