// The page walk and character collection over a scripted stand-in for PDFium, for
// the cases a generated PDF cannot produce: pages or text layers PDFium refuses,
// odd character boxes and values, and the order of every PDFium call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "inspect_pdf.h"
#include "page_chars.h"
#include "pdf_fixture.h"

using namespace glyphtrace;

namespace {

// One character as the text-page calls report it: its code point, the box that TextGetLooseCharBox
// copies out, and whether that call succeeds. The default box is filled as left 0, top 10, right
// 10, bottom 0.
struct FakeChar {
  unsigned int unicode = 'a';
  pdfium::FS_RECTF box{0, 10, 10, 0};
  bool has_box = true;
};

// The script for one page: whether LoadPage and TextLoadPage hand back a handle, the size the
// width and height calls report (595 x 842 points unless a test changes it), and the page's
// characters.
struct FakePage {
  bool loads = true;
  bool has_text = true;
  float width = 595;
  float height = 842;
  std::vector<FakeChar> chars;
};

// The script and record for a whole run: whether the document opens, the code GetLastError
// returns, what LoadCustomDocument saw through the access record, and the names of the logged
// calls in the order they were made.
struct Fake {
  bool opens = true;
  unsigned long last_error = 0;
  unsigned long seen_length = 0;
  std::string first_bytes;
  std::vector<FakePage> pages;
  std::vector<std::string> calls;
};

// The lambdas in fake_fns capture nothing, so they reach the current script through this pointer.
// Walk sets it on construction and clears it on destruction, so only one Walk may be alive at a
// time.
Fake* g_fake = nullptr;

// The document handle is the script's own address. No entry point dereferences it; it only has to
// be non-null.
auto* as_doc() { return reinterpret_cast<pdfium::FPDF_DOCUMENT>(g_fake); }
// Page handles hold the index plus 1, so page 0 never becomes a null handle, which would read as a
// refusal; page 2 becomes handle 3, and page_index reverses this.
pdfium::FPDF_PAGE as_page(int i) { return reinterpret_cast<pdfium::FPDF_PAGE>(static_cast<std::intptr_t>(i + 1)); }
int page_index(void* p) { return static_cast<int>(reinterpret_cast<std::intptr_t>(p)) - 1; }
// Text-page handles reuse the page handle, so they map back to the page in the same way.
const FakePage& text_page_of(pdfium::FPDF_TEXTPAGE t) { return g_fake->pages[static_cast<std::size_t>(page_index(t))]; }
void log(std::string s) { g_fake->calls.push_back(std::move(s)); }

// Each entry reads the global script. Only the calls whose order the tests compare are logged; the
// page count, page sizes, character counts and boxes are answered silently.
PdfiumFns fake_fns() {
  PdfiumFns f;
  f.InitLibrary = [] { log("Init"); };
  f.DestroyLibrary = [] { log("Destroy"); };
  f.LoadCustomDocument = [](pdfium::FPDF_FILEACCESS* access, const char* password) -> pdfium::FPDF_DOCUMENT {
    // The password goes into the log, so an empty password shows up as "LoadCustomDocument()".
    log(std::string("LoadCustomDocument(") + password + ")");
    // Records the length that the access record claims, then reads four bytes through m_GetBlock.
    // This shows whether the callback really serves the file's bytes from offset 0.
    g_fake->seen_length = access->m_FileLen;
    unsigned char buf[4];
    if (access->m_GetBlock(access->m_Param, 0, buf, 4)) g_fake->first_bytes.assign(buf, buf + 4);
    // Returning null here makes the walk ask GetLastError for the reason.
    return g_fake->opens ? as_doc() : nullptr;
  };
  f.GetLastError = [] { log("GetLastError"); return g_fake->last_error; };
  f.GetPageCount = [](pdfium::FPDF_DOCUMENT) { return static_cast<int>(g_fake->pages.size()); };
  f.LoadPage = [](pdfium::FPDF_DOCUMENT, int i) {
    log("LoadPage(" + std::to_string(i) + ")");
    return g_fake->pages[static_cast<std::size_t>(i)].loads ? as_page(i) : nullptr;
  };
  f.GetPageWidthF = [](pdfium::FPDF_PAGE p) { return g_fake->pages[static_cast<std::size_t>(page_index(p))].width; };
  f.GetPageHeightF = [](pdfium::FPDF_PAGE p) { return g_fake->pages[static_cast<std::size_t>(page_index(p))].height; };
  // A page whose text layer is scripted as unreadable yields a null text page. Otherwise the page
  // handle doubles as the text handle.
  f.TextLoadPage = [](pdfium::FPDF_PAGE p) {
    log("TextLoadPage(" + std::to_string(page_index(p)) + ")");
    return g_fake->pages[static_cast<std::size_t>(page_index(p))].has_text
               ? reinterpret_cast<pdfium::FPDF_TEXTPAGE>(p)
               : nullptr;
  };
  f.TextCountChars = [](pdfium::FPDF_TEXTPAGE t) { return static_cast<int>(text_page_of(t).chars.size()); };
  f.TextGetUnicode = [](pdfium::FPDF_TEXTPAGE t, int i) {
    log("GetUnicode(" + std::to_string(i) + ")");
    return text_page_of(t).chars[static_cast<std::size_t>(i)].unicode;
  };
  // On failure *r is left untouched and 0 is returned, so the caller has to check the result
  // before reading the box.
  f.TextGetLooseCharBox = [](pdfium::FPDF_TEXTPAGE t, int i, pdfium::FS_RECTF* r) -> pdfium::FPDF_BOOL {
    const FakeChar& c = text_page_of(t).chars[static_cast<std::size_t>(i)];
    if (!c.has_box) return 0;
    *r = c.box;
    return 1;
  };
  f.TextClosePage = [](pdfium::FPDF_TEXTPAGE t) { log("TextClosePage(" + std::to_string(page_index(t)) + ")"); };
  f.ClosePage = [](pdfium::FPDF_PAGE p) { log("ClosePage(" + std::to_string(page_index(p)) + ")"); };
  f.CloseDocument = [](pdfium::FPDF_DOCUMENT) { log("CloseDocument"); };
  return f;
}

// Per-test harness. It installs its script, writes a 17-byte file named doc.pdf in a temporary
// folder, and runs walk_document with a callback that keeps every report line in order.
struct Walk {
  Fake fake;
  fixture::TempDir dir;
  std::string path;
  std::vector<std::string> reports;
  Walk() {
    g_fake = &fake;
    path = (dir / "doc.pdf").string();
    // 17 bytes: the 8 of "%PDF-1.7", one space and 8 more. This is the length the first test
    // expects LoadCustomDocument to see.
    std::ofstream(path, std::ios::binary) << "%PDF-1.7 stand-in";
  }
  ~Walk() { g_fake = nullptr; }
  qv::Status run() {
    return walk_document(fake_fns(), path, [&](std::string_view t) { reports.emplace_back(t); });
  }
  // Report lines that start with "--- " are the page headers. Filtering them lets a test count
  // pages without matching every other line.
  std::vector<std::string> page_headers() const {
    std::vector<std::string> out;
    for (const auto& r : reports)
      if (r.rfind("--- ", 0) == 0) out.push_back(r);
    return out;
  }
};

using Calls = std::vector<std::string>;

}  // namespace

// With no pages scripted, the walk opens and closes the document and makes no page calls; the
// report holds only the analysis header.
TEST(DocumentWalk, ReadsTheFileThroughTheAccessRecordWithTheEmptyPassword) {
  Walk w;
  ASSERT_TRUE(w.run());
  EXPECT_EQ(w.fake.seen_length, 17u);
  EXPECT_EQ(w.fake.first_bytes, "%PDF");
  EXPECT_EQ(w.fake.calls, (Calls{"LoadCustomDocument()", "CloseDocument"}));
  EXPECT_EQ(w.reports, (std::vector<std::string>{"=== 分析文件: " + w.path + " ===\n"}));
}

// Pages 0 and 1 are each closed text page first, then page. When LoadPage(2) returns null the walk
// ends successfully: no later page is tried, and only CloseDocument follows.
TEST(DocumentWalk, APageThatCannotBeLoadedEndsTheWalkSilently) {
  Walk w;
  w.fake.pages.resize(5);
  w.fake.pages[2].loads = false;
  ASSERT_TRUE(w.run());
  EXPECT_EQ(w.page_headers(), (std::vector<std::string>{"--- 第 1 页 ---", "--- 第 2 页 ---"}));
  // Even when the walk stops early, the last report line is an empty one.
  EXPECT_EQ(w.reports.back(), "");
  EXPECT_EQ(w.fake.calls, (Calls{"LoadCustomDocument()", "LoadPage(0)", "TextLoadPage(0)", "TextClosePage(0)",
                                 "ClosePage(0)", "LoadPage(1)", "TextLoadPage(1)", "TextClosePage(1)",
                                 "ClosePage(1)", "LoadPage(2)", "CloseDocument"}));
}

// A null text page fails the walk only after that page's header and size lines are out.
// ClosePage(1) still runs and page 2 is never loaded.
TEST(DocumentWalk, ATextLayerThatCannotBeReadFailsAfterThePageHeaderAndSize) {
  Walk w;
  w.fake.pages.resize(3);
  w.fake.pages[1].has_text = false;
  w.fake.pages[1].width = 612;
  w.fake.pages[1].height = 792;
  qv::Status st = w.run();
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error->rfind("获取页面文本失败: ", 0), 0u) << *st.error;
  ASSERT_GE(w.reports.size(), 2u);
  EXPECT_EQ(w.reports[w.reports.size() - 2], "--- 第 2 页 ---");
  // The size comes from the scripted 612 x 792, printed with two decimals.
  EXPECT_EQ(w.reports.back(), "页面尺寸: 612.00 x 792.00 points\n");
  EXPECT_EQ(w.fake.calls, (Calls{"LoadCustomDocument()", "LoadPage(0)", "TextLoadPage(0)", "TextClosePage(0)",
                                 "ClosePage(0)", "LoadPage(1)", "TextLoadPage(1)", "ClosePage(1)",
                                 "CloseDocument"}));
}

// Codes 2 to 6 each map to a named kind. Any other code, including 0 and 1, falls back to a
// message that carries the number. GetLastError is called only after the open fails, and nothing
// is reported.
TEST(DocumentWalk, ARefusedDocumentNamesPdfiumsErrorKind) {
  struct Case {
    unsigned long code;
    std::string error;
  };
  const Case cases[] = {
      {2, "PDF打开失败: 文件错误（文件不存在或无法读取）"},
      {3, "PDF打开失败: 格式错误（不是 PDF 格式或文件已损坏）"},
      {4, "PDF打开失败: 密码错误（需要密码或密码不正确）"},
      {5, "PDF打开失败: 安全错误（不支持的安全方案）"},
      {6, "PDF打开失败: 页面错误（页面不存在或内容有误）"},
      {0, "PDF打开失败: 未知错误（PDFium 错误码 0）"},
      {1, "PDF打开失败: 未知错误（PDFium 错误码 1）"},
      {99, "PDF打开失败: 未知错误（PDFium 错误码 99）"},
  };
  for (const Case& c : cases) {
    Walk w;
    w.fake.opens = false;
    w.fake.last_error = c.code;
    qv::Status st = w.run();
    ASSERT_FALSE(st);
    EXPECT_EQ(*st.error, c.error);
    EXPECT_TRUE(w.reports.empty());
    EXPECT_EQ(w.fake.calls, (Calls{"LoadCustomDocument()", "GetLastError"}));
  }
}

// The file is opened before any PDFium call, so a missing path gives the operating system's error
// text and leaves the call log empty.
TEST(DocumentWalk, AFileThatCannotBeOpenedNeverReachesPdfium) {
  Walk w;
  w.path = (w.dir / "missing.pdf").string();
  qv::Status st = w.run();
  ASSERT_FALSE(st);
  EXPECT_EQ(*st.error, "PDF打开失败: No such file or directory (os error 2)");
  EXPECT_TRUE(w.fake.calls.empty());
}

// Twelve characters go in and five come out. The one without a box, the surrogate, the value past
// U+10FFFF and the four whitespace characters are dropped. U+0000, the zero-width space and the
// emoji are kept.
TEST(PageChars, KeepsScalarValuesWithReadableBoxesAndOrdersTheirEdges) {
  Walk w;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  FakePage page;
  page.chars = {
      {'A', {10, 20, 15, 5}, true},    // left, top, right, bottom as filled
      {'B', {30, 5, 25, 20}, true},    // right < left and top < bottom: swapped
      {'C', {0, 0, 0, 0}, false},      // no box: left out, its value never read
      {0, {1, 2, 3, 1}, true},         // U+0000 is kept
      {0xD800, {1, 2, 3, 1}, true},    // surrogate
      {0x110000, {1, 2, 3, 1}, true},  // beyond Unicode
      {' ', {1, 2, 3, 1}, true},       {0xA0, {1, 2, 3, 1}, true},
      {0x3000, {1, 2, 3, 1}, true},    {'\n', {1, 2, 3, 1}, true},
      {0x200B, {1, 2, 3, 1}, true},    // zero-width space is not whitespace
      {0x1F600, {nan, 9, 4, 1}, true}, // a NaN pair stays as filled
  };
  w.fake.pages = {page};
  std::vector<PageChar> chars =
      collect_page_chars(fake_fns(), reinterpret_cast<pdfium::FPDF_TEXTPAGE>(static_cast<std::intptr_t>(1)));
  ASSERT_EQ(chars.size(), 5u);
  EXPECT_EQ(chars[0].text, "A");
  // Edges are compared as left, bottom, right, top. B was filled as left 30, top 5, right 25,
  // bottom 20, and it comes back as 25, 5, 30, 20.
  EXPECT_EQ((std::vector<float>{chars[0].left, chars[0].bottom, chars[0].right, chars[0].top}),
            (std::vector<float>{10, 5, 15, 20}));
  EXPECT_EQ(chars[1].text, "B");
  EXPECT_EQ((std::vector<float>{chars[1].left, chars[1].bottom, chars[1].right, chars[1].top}),
            (std::vector<float>{25, 5, 30, 20}));
  EXPECT_EQ(chars[2].text, std::string(1, '\0'));
  EXPECT_EQ(chars[3].text, "\u200b");
  EXPECT_EQ(chars[4].text, "\U0001F600");
  // With a NaN on the left the pair is not reordered, so right keeps its filled 4.
  EXPECT_TRUE(std::isnan(chars[4].left));
  EXPECT_EQ(chars[4].right, 4.0f);
  const Calls& calls = w.fake.calls;
  // C's box is asked for before its code point, so GetUnicode(2) never runs, while index 3 is read
  // exactly once.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "GetUnicode(2)"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "GetUnicode(3)"), 1);
}
