/*
 * Tests for the analysis and counting commands for folders, single files, ZIP and RAR. The
 * `Recorder` replaces both the progress broadcast and the PDF analyser, so a test sees each
 * progress payload and when each PDF was handled, without real PDF parsing. Inputs are built on
 * disk, including ZIPs through libarchive and RAR5 through a fixture. Tests then check exact error
 * texts, event payloads, folder grouping, counts, path text, and that temporary unpacking folders
 * are removed.
 */
#include "commands.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "json_writer.h"
#include "pdf_fixture.h"
#include "rar5_writer.h"
#include "zip_fixture.h"

namespace {

namespace fs = std::filesystem;
using qv::count_pdfs_in_folder;
using qv::count_pdfs_in_rar;
using qv::count_pdfs_in_zip;

// Creates missing parent folders first, so one call can place a file at any depth.
void touch(const fs::path& p, const std::string& content = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << content;
}

// Records the events broadcast, and for each analysed PDF how many events had gone
// out when its analysis started.
struct Recorder {
  // The payload of each progress event, in the order the events were sent.
  std::vector<std::string> events;
  // For each analysed PDF: its path and the number of events already sent when analysis began.
  std::vector<std::pair<std::string, std::size_t>> analysed;
  qv::AppHandle app;
  qv::PdfAnalyzer analyzer;

  Recorder() {
    // Fails the test if any event other than analysis-progress is sent.
    app.emit = [this](const std::string& name, const std::string& payload) {
      EXPECT_EQ(name, "analysis-progress");
      events.push_back(payload);
    };
    analyzer = [this](const fs::path& path, std::string_view file_name) {
      // Records `events.size()` before analysing, so a test can tell whether the event for this
      // PDF went out first.
      analysed.emplace_back(path.string(), events.size());
      qv::InvoiceRecord r;
      r.file_path = path.string();
      r.file_name = std::string(file_name);
      // Every PDF is valued at 10.0, so totals are 10 times the number of PDFs.
      r.amount = 10.0;
      r.match_type = "小写金额";
      return r;
    };
  }
};

// A ZIP with these entries (name -> content; a name ending in "/" is a folder).
void write_zip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const auto& [name, content] : entries) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.c_str());
    // A trailing "/" makes the entry a directory with size 0 and no data written.
    const bool dir = name.back() == '/';
    archive_entry_set_filetype(e, dir ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(e, dir ? 0755 : 0644);
    archive_entry_set_size(e, dir ? 0 : static_cast<la_int64_t>(content.size()));
    archive_write_header(a, e);
    if (!dir) archive_write_data(a, content.data(), content.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

TEST(Commands, RejectedInputsGetTheirExactTexts) {
  fixture::TempDir tmp;
  touch(tmp / "file.txt");
  touch(tmp / "only_text" / "a.txt");
  fs::create_directories(tmp / "x.zip");
  fs::create_directories(tmp / "x.rar");
  touch(tmp / "a.zip.bak");
  touch(tmp / "zip");
  touch(tmp / "b.rar.bak");
  const std::string missing = (tmp / "missing").string();
  // The system would only see the part before a NUL byte: such a path names nothing.
  const auto with_nul = [](const fs::path& p, const char* tail) { return p.string() + '\0' + tail; };
  qv::AppHandle app;

  // Each command runs while the table is being built, and only its error text is kept. The cases
  // cover a path that is not a folder or file, an empty path, an extension other than the expected
  // archive type, and a path with an embedded NUL.
  const struct {
    std::string got;
    const char* want;
  } cases[] = {
      {analyze_folder(app, (tmp / "file.txt").string()).error, "无效的文件夹路径"},
      {analyze_folder(app, missing).error, "无效的文件夹路径"},
      {analyze_folder(app, "").error, "无效的文件夹路径"},
      {analyze_folder(app, (tmp / "only_text").string()).error, "未找到PDF文件"},
      {count_pdfs_in_folder((tmp / "file.txt").string()).error, "无效的文件夹路径"},
      {count_pdfs_in_folder(missing).error, "无效的文件夹路径"},
      {analyze_zip(app, (tmp / "x.zip").string()).error, "无效的 ZIP 文件路径"},
      {analyze_zip(app, missing + ".zip").error, "无效的 ZIP 文件路径"},
      {analyze_zip(app, (tmp / "a.zip.bak").string()).error, "仅支持 ZIP 格式"},
      {analyze_zip(app, (tmp / "zip").string()).error, "仅支持 ZIP 格式"},
      {count_pdfs_in_zip((tmp / "x.zip").string()).error, "无效的 ZIP 文件路径"},
      {count_pdfs_in_zip((tmp / "a.zip.bak").string()).error, "仅支持 ZIP 格式"},
      {analyze_rar(app, (tmp / "x.rar").string()).error, "无效的 RAR 文件路径"},
      {analyze_rar(app, (tmp / "b.rar.bak").string()).error, "仅支持 RAR 格式"},
      {count_pdfs_in_rar(missing).error, "无效的 RAR 文件路径"},
      {count_pdfs_in_rar((tmp / "file.txt").string()).error, "仅支持 RAR 格式"},
      {analyze_files(app, {}).error, "未选择任何文件"},
      {analyze_files(app, {(tmp / "file.txt").string()}).error, "未找到有效的 PDF 文件"},
      {analyze_files(app, {missing + ".pdf", (tmp / "x.zip").string()}).error, "未找到有效的 PDF 文件"},
      {analyze_folder(app, with_nul(tmp.path, "x")).error, "无效的文件夹路径"},
      {count_pdfs_in_folder(with_nul(tmp.path, "x")).error, "无效的文件夹路径"},
      {analyze_zip(app, with_nul(tmp / "file.txt", ".zip")).error, "无效的 ZIP 文件路径"},
      {count_pdfs_in_rar(with_nul(tmp / "file.txt", ".rar")).error, "无效的 RAR 文件路径"},
      {analyze_files(app, {with_nul(tmp / "file.txt", ".pdf")}).error, "未找到有效的 PDF 文件"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(Commands, ArchivesThatCannotBeUnpackedAnswerWithTheUnpackingText) {
  fixture::TempDir tmp;
  // The upper- and mixed-case extensions are accepted. The error comes from the unpacking step,
  // not from the extension check.
  touch(tmp / "fake.ZIP", "not a zip archive");
  touch(tmp / "fake.Rar", "not a rar archive");
  qv::AppHandle app;
  EXPECT_TRUE(analyze_zip(app, (tmp / "fake.ZIP").string()).error.starts_with("无法读取 ZIP 文件: "));
  EXPECT_TRUE(count_pdfs_in_zip((tmp / "fake.ZIP").string()).error.starts_with("无法读取 ZIP 文件: "));
  EXPECT_TRUE(analyze_rar(app, (tmp / "fake.Rar").string()).error.starts_with("无法打开 RAR 文件: "));
  EXPECT_TRUE(count_pdfs_in_rar((tmp / "fake.Rar").string()).error.starts_with("无法打开 RAR 文件: "));
}

TEST(Commands, ThreePdfBatchAnnouncesEachPdfBeforeAnalysingIt) {
  fixture::TempDir tmp;
  const fs::path root = tmp / "发票";
  touch(root / "a.pdf");
  touch(root / "附件" / "b.PDF");
  touch(root / "c.pdf");
  touch(root / "notes.txt");
  Recorder rec;
  // The trailing "/" is kept in `root_path` but not in the folder paths below, so the root is not
  // normalised.
  const auto result = qv::analyze_folder(rec.app, root.string() + "/", rec.analyzer);
  ASSERT_TRUE(result) << result.error;

  ASSERT_EQ(rec.analysed.size(), 3u);
  ASSERT_EQ(rec.events.size(), 3u);
  // Each percentage is current / total * 100, printed with the shortest round-trip form. For
  // example, 1 / 3 * 100 gives 33.33333333333333, and a whole number such as 100 still keeps ".0".
  const char* percentages[] = {"33.33333333333333", "66.66666666666666", "100.0"};
  for (std::size_t i = 0; i < 3; ++i) {
    // The event count at analysis is i + 1. So event i + 1 has already gone out when PDF i + 1
    // starts, and events run ahead of analysis by exactly one.
    EXPECT_EQ(rec.analysed[i].second, i + 1) << "event " << i + 1 << " goes out just before PDF " << i + 1;
    const std::string name = fs::path(rec.analysed[i].first).filename().string();
    EXPECT_EQ(rec.events[i], "{\"current\":" + std::to_string(i + 1) + ",\"total\":3,\"current_file\":" +
                                 qv::json_string(name) + ",\"percentage\":" + percentages[i] + "}");
  }

  EXPECT_EQ(result->root_path, root.string() + "/");
  ASSERT_EQ(result->folders.size(), 2u);
  EXPECT_EQ(result->folders[0].folder_path, root.string());
  EXPECT_EQ(result->folders[0].folder_name, "发票");
  // The root holds a.pdf and c.pdf. b.PDF, with an upper-case extension, is found one level down
  // in its own folder.
  EXPECT_EQ(result->folders[0].file_count, 2u);
  EXPECT_EQ(result->folders[1].folder_path, root.string() + "/附件");
  // Three PDFs at 10.0 each give 30.0.
  EXPECT_EQ(result->grand_total, 30.0);
  ASSERT_EQ(result->skipped_files.size(), 1u);
  EXPECT_EQ(result->skipped_files[0].file_path, root.string() + "/notes.txt");
}

TEST(Commands, AnalyzeFilesKeepsRepeatsAndDropsMissingPaths) {
  fixture::TempDir tmp;
  touch(tmp / "x" / "a.pdf");
  touch(tmp / "y" / "b.pdf");
  touch(tmp / "x" / "r.md");
  const std::string a = (tmp / "x" / "a.pdf").string();
  const std::string b_other_text = (tmp / "x" / ".." / "y" / "b.pdf").string();
  const std::string b = (tmp / "y" / "b.pdf").string();

  Recorder rec;
  // The missing path in the middle is dropped without being counted as skipped. The repeated path
  // is analysed twice, giving a total of 2 and "2 个文件".
  auto twice = qv::analyze_files(rec.app, {a, (tmp / "gone.pdf").string(), a}, rec.analyzer);
  ASSERT_TRUE(twice) << twice.error;
  EXPECT_EQ(twice->root_path, "2 个文件");
  EXPECT_EQ(rec.events.size(), 2u);
  // One of two gives 50.0 percent.
  EXPECT_NE(rec.events[0].find("\"current\":1,\"total\":2,\"current_file\":\"a.pdf\",\"percentage\":50.0"),
            std::string::npos);
  ASSERT_EQ(twice->folders.size(), 1u);
  EXPECT_EQ(twice->folders[0].invoices.size(), 2u);
  EXPECT_EQ(twice->total_skipped, 0u);

  Recorder rec2;
  // b and b_other_text name the same file through different text. Each is kept, and so is a, which
  // gives three PDFs. r.md is skipped.
  auto spread = qv::analyze_files(rec2.app, {b, (tmp / "x" / "r.md").string(), a, b_other_text}, rec2.analyzer);
  ASSERT_TRUE(spread) << spread.error;
  EXPECT_EQ(spread->root_path, "3 个文件");
  std::vector<std::string> keys;
  for (const auto& f : spread->folders) keys.push_back(f.folder_path);
  // Folders are grouped by the literal parent path text, so "x/../y" forms a group of its own
  // beside "y".
  EXPECT_EQ(keys, (std::vector<std::string>{(tmp / "x").string(), (tmp / "y").string(),
                                            (tmp / "x" / ".." / "y").string()}));
  ASSERT_EQ(spread->skipped_files.size(), 1u);
  EXPECT_EQ(spread->skipped_files[0].extension, ".md");
}

TEST(Commands, OnePdfBatchSendsOneEventAtHundredPercent) {
  fixture::TempDir tmp;
  touch(tmp / "only.pdf");
  Recorder rec;
  ASSERT_TRUE(qv::analyze_folder(rec.app, tmp.path.string(), rec.analyzer));
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0], R"({"current":1,"total":1,"current_file":"only.pdf","percentage":100.0})");
}

TEST(Commands, AFailingBroadcastDoesNotStopTheBatch) {
  fixture::TempDir tmp;
  touch(tmp / "a.pdf");
  touch(tmp / "b.pdf");
  Recorder rec;
  // Each broadcast throws. The batch must still finish, so a failing broadcast cannot abort
  // analysis.
  rec.app.emit = [](const std::string&, const std::string&) { throw std::runtime_error("window gone"); };
  const auto result = qv::analyze_folder(rec.app, tmp.path.string(), rec.analyzer);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->total_files, 2u);
}

TEST(Commands, UnreadablePdfStillCountsAndCarriesItsError) {
  fixture::TempDir tmp;
  fixture::write_not_a_pdf(tmp / "broken.pdf");
  std::vector<std::string> events;
  qv::AppHandle app;
  app.emit = [&](const std::string&, const std::string& payload) { events.push_back(payload); };
  // No analyser argument is passed, so the command's own analyser reads the broken file.
  const auto result = qv::analyze_files(app, {(tmp / "broken.pdf").string()});
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(events.size(), 1u);
  ASSERT_EQ(result->folders.size(), 1u);
  const qv::InvoiceRecord& r = result->folders[0].invoices.at(0);
  EXPECT_TRUE(r.needs_review);
  ASSERT_TRUE(r.error);
  // A failed PDF is still returned as a record flagged for review, with its error text ending in
  // the manual-handling note. It is counted in `total_failed`, not dropped.
  EXPECT_TRUE(r.error->ends_with(" (建议手动处理)")) << *r.error;
  EXPECT_EQ(result->total_failed, 1u);
}

TEST(Commands, NamesThatAreNotUtf8AreLossyTextButReadThroughTheRealPath) {
  fixture::TempDir tmp;
  const fs::path folder = tmp / "d\xfe";
  touch(folder / "a\xff.pdf");
  Recorder rec;
  const auto result = qv::analyze_folder(rec.app, tmp.path.string(), rec.analyzer);
  ASSERT_TRUE(result) << result.error;
  ASSERT_EQ(rec.analysed.size(), 1u);
  // The analyser receives the path with its original bytes, so the file can still be opened.
  EXPECT_EQ(rec.analysed[0].first, (folder / "a\xff.pdf").string());
  // Text fields show each invalid byte as U+FFFD, so names in payloads and results are valid UTF-8
  // even when the path is not.
  EXPECT_NE(rec.events[0].find("\"current_file\":\"a\uFFFD.pdf\""), std::string::npos) << rec.events[0];
  ASSERT_EQ(result->folders.size(), 1u);
  EXPECT_EQ(result->folders[0].folder_path, tmp.path.string() + "/d\uFFFD");
  EXPECT_EQ(result->folders[0].folder_name, "d\uFFFD");
  EXPECT_EQ(result->folders[0].invoices[0].file_name, "a\uFFFD.pdf");
}

TEST(Commands, CountsPdfNamedEntries) {
  fixture::TempDir tmp;
  const fs::path f = tmp / "count";
  touch(f / "a.PDF");
  touch(f / "b.pdf");
  touch(f / "c.txt");
  touch(f / "sub" / "d.pdf");
  touch(tmp / "none" / "x.txt");
  touch(tmp / "extra" / "._scan.pdf");
  touch(tmp / "extra" / ".pdf");
  fs::create_directories(tmp / "extra" / "old.pdf");
  fs::create_directories(tmp / "self.pdf" / "in");
  touch(tmp / "self.pdf" / "in" / "z.pdf");
  // The count covers subfolders and matches the extension case-insensitively: a.PDF, b.pdf and
  // sub/d.pdf give 3, while c.txt is left out.
  EXPECT_EQ(*qv::count_pdfs_in_folder(f.string()), 3u);
  EXPECT_EQ(*qv::count_pdfs_in_folder((tmp / "none").string()), 0u);
  // The folder holds three entries whose names end in ".pdf", one of them a directory. The
  // expected count of 2 fixes how such names are counted.
  EXPECT_EQ(*qv::count_pdfs_in_folder((tmp / "extra").string()), 2u);
  EXPECT_EQ(*qv::count_pdfs_in_folder((tmp / "self.pdf").string()), 2u);
}

TEST(Commands, ZipAnalysisGroupsUnderTheTemporaryFolderAndRemovesIt) {
  fixture::TempDir tmp;
  const std::string pdf_bytes = "%PDF-1.4 stand-in";  // the analyser here is a stand-in too
  const fs::path zip = tmp / "发票.ZIP";
  // The entry under __MACOSX is ignored. That leaves two PDFs, top.pdf and 一月/b.pdf, while
  // readme.txt is counted as skipped.
  write_zip(zip, {{"top.pdf", pdf_bytes}, {"一月/", ""}, {"一月/b.pdf", pdf_bytes}, {"__MACOSX/c.pdf", pdf_bytes},
                  {"readme.txt", "hi"}});

  EXPECT_EQ(*qv::count_pdfs_in_zip(zip.string()), 2u);
  Recorder rec;
  const auto result = qv::analyze_zip(rec.app, zip.string(), rec.analyzer);
  ASSERT_TRUE(result) << result.error;
  // For an archive the root path is the archive's file name, not a temporary path.
  EXPECT_EQ(result->root_path, "发票.ZIP");
  ASSERT_EQ(result->folders.size(), 2u);
  const qv::FolderResult& top = result->folders[0];
  EXPECT_TRUE(top.folder_name.starts_with(".tmp")) << top.folder_name;
  // The first folder is the unpacking folder itself: ".tmp" followed by six more characters, ten
  // in all.
  EXPECT_EQ(top.folder_name.size(), 10u);
  EXPECT_EQ(result->folders[1].folder_name, "一月");
  EXPECT_EQ(result->total_skipped, 1u);
  // `folder_path` still names the unpacking folder, but that folder no longer exists by the time
  // the answer is returned.
  EXPECT_FALSE(fs::exists(top.folder_path)) << "the temporary folder is removed before the answer";
}

// With TMPDIR relative (taken against the current folder when the command runs),
// every path of an archive's answer is still a full path.
TEST(Commands, ArchiveAnswersCarryFullPathsUnderARelativeTemporaryDirectory) {
  fixture::TempDir tmp;
  fs::create_directories(tmp / "reltmp");
  const std::string pdf_bytes = "%PDF-1.4 stand-in";
  const fs::path zip = tmp / "a.zip";
  const fs::path rar = tmp / "a.rar";
  write_zip(zip, {{"top.pdf", pdf_bytes}, {"一月/b.pdf", pdf_bytes}, {"readme.txt", "hi"}});
  fixture::write_rar5(rar, {{"top.pdf", pdf_bytes}, {"一月/b.pdf", pdf_bytes}, {"readme.txt", "hi"}});

  // The current folder becomes tmp and TMPDIR becomes the relative "reltmp". `under` is resolved
  // against the new current folder, so it is the full path where unpacking folders should appear.
  fixture::CwdAndTmpdir env(tmp.path, "reltmp");
  const std::string under = (fs::current_path() / "reltmp" / ".tmp").string();
  Recorder rec;
  // The ZIP and the RAR hold the same three entries and must give the same shape: two folders, two
  // PDFs and one skipped file.
  for (const auto& result : {qv::analyze_zip(rec.app, zip.string(), rec.analyzer),
                             qv::analyze_rar(rec.app, rar.string(), rec.analyzer)}) {
    ASSERT_TRUE(result) << result.error;
    ASSERT_EQ(result->folders.size(), 2u);
    for (const qv::FolderResult& folder : result->folders) {
      EXPECT_TRUE(folder.folder_path.starts_with(under)) << folder.folder_path;
      for (const qv::InvoiceRecord& invoice : folder.invoices) {
        EXPECT_TRUE(invoice.file_path.starts_with(under)) << invoice.file_path;
      }
    }
    ASSERT_EQ(result->skipped_files.size(), 1u);
    EXPECT_TRUE(result->skipped_files[0].file_path.starts_with(under)) << result->skipped_files[0].file_path;
  }
  // Two PDFs from each archive give four analyser calls, all recorded by the same `Recorder`.
  EXPECT_EQ(rec.analysed.size(), 4u);
  // Both unpacking folders were created under the relative TMPDIR and must have been removed.
  EXPECT_TRUE(fs::is_empty(tmp / "reltmp")) << "the unpacking folders are removed";
}

}  // namespace
