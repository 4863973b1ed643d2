/*
 * Reads PDF text through PDFium for two callers: the text of every page, each followed by a
 * newline, and the first page's visible characters with their boxes and the page size. Each call
 * obtains the library through load_pdfium, whose object holds the process-wide lock, then opens
 * the document over a PdfFile. Small owner structs close the text page, the page and the document
 * in reverse order of opening, inside a block that ends before the library object does. Failures
 * come back as Result messages whose prefix names the step that failed.
 */
#include "pdf_processor.h"

#include <unistd.h>

#include <cmath>
#include <memory>

#include "pdf_file.h"
#include "pdfium_loader.h"
#include "unicode_text.h"

namespace qv {

namespace {

// Maps the code from GetLastError to the cause text; any code not listed falls to the unknown
// kind.
const char* error_kind(unsigned long code) {
  switch (code) {
    case pdfium::FPDF_ERR_FILE: return "文件错误 (file)";
    case pdfium::FPDF_ERR_FORMAT: return "格式错误 (format)";
    case pdfium::FPDF_ERR_PASSWORD: return "需要密码 (password)";
    case pdfium::FPDF_ERR_SECURITY: return "安全限制 (security)";
    case pdfium::FPDF_ERR_PAGE: return "页面错误 (page)";
    default: return "未知错误 (unknown)";
  }
}

constexpr const char* kUnknownKind = "未知错误 (unknown)";

// Owns a document and the file under it; closes the document before the file.
struct Document {
  // fn stays null until open_document sets it; the destructor calls through fn only when doc is
  // set, which happens after fn.
  const PdfiumFunctions* fn = nullptr;
  pdfium::FPDF_DOCUMENT doc = nullptr;
  std::unique_ptr<PdfFile> file;
  // The destructor body runs before the members are destroyed, so the document is closed while its
  // file object still exists.
  ~Document() {
    if (doc) fn->CloseDocument(doc);
  }
};

struct Page {
  const PdfiumFunctions* fn;
  pdfium::FPDF_PAGE page;
  ~Page() {
    if (page) fn->ClosePage(page);
  }
};

struct TextPage {
  const PdfiumFunctions* fn;
  pdfium::FPDF_TEXTPAGE text;
  ~TextPage() {
    if (text) fn->TextClosePage(text);
  }
};

// Opens the document; on failure returns the cause for "PDF打开失败: {}".
std::optional<std::string> open_document(const PdfiumFunctions& fn, const std::filesystem::path& path, Document& d) {
  d.fn = &fn;
  auto fd = open_for_reading(path.string());
  if (!fd) return fd.error;
  auto length = file_length(*fd);
  if (!length) {
    ::close(*fd);
    return length.error;
  }
  d.file = std::make_unique<PdfFile>(*fd, *length);
  d.doc = fn.LoadCustomDocument(d.file->access(), nullptr);
  // On a load failure d.file stays set and is released when d is destroyed.
  if (!d.doc) return std::string(error_kind(fn.GetLastError()));
  return std::nullopt;
}

// UTF-16LE units to UTF-8; an unpaired surrogate makes the whole page text empty.
std::string decode_utf16(const std::vector<unsigned short>& units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      // A high surrogate must be followed by a low one; D83D DE00 gives 0x10000 + (0x3D << 10) +
      // 0x200 = 0x1F600.
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return {};
      u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return {};
    }
    append_utf8(out, u);
  }
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

std::string page_text(const PdfiumFunctions& fn, pdfium::FPDF_PAGE page, pdfium::FPDF_TEXTPAGE text) {
  double w = fn.GetPageWidthF(page), h = fn.GetPageHeightF(page);
  // The min/max order keeps left ≤ right and bottom ≤ top even for a negative size, so the
  // rectangle covers the whole page.
  double left = std::min(0.0, w), right = std::max(0.0, w);
  double bottom = std::min(0.0, h), top = std::max(0.0, h);
  // The call without a buffer returns the number of units needed; the second call fills a buffer
  // of that size.
  int count = fn.TextGetBoundedText(text, left, top, right, bottom, nullptr, 0);
  if (count <= 0) return {};
  std::vector<unsigned short> units(static_cast<std::size_t>(count));
  int got = fn.TextGetBoundedText(text, left, top, right, bottom, units.data(), count);
  if (got < 0) return {};
  // Shrinks to the units actually written and never grows the buffer.
  units.resize(std::min<std::size_t>(units.size(), static_cast<std::size_t>(got)));
  return decode_utf16(units);
}

}  // namespace

Result<std::string> extract_pdf_text(const std::filesystem::path& path) {
  using R = Result<std::string>;
  auto lib = load_pdfium();
  if (!lib) return R::fail(lib.error);
  const PdfiumFunctions& fn = lib->fn();
  std::string out;
  {
    // The block ends doc, page and text before lib, so PDFium objects are closed while the library
    // is still initialised and the lock still held.
    Document doc;
    if (auto cause = open_document(fn, path, doc)) return R::fail("PDF打开失败: " + *cause);
    for (int n = 1;; ++n) {
      // Pages are indexed from 0 while n counts from 1 for the messages; the page count is read
      // again on each pass.
      if (n - 1 >= fn.GetPageCount(doc.doc)) break;
      Page page{&fn, fn.LoadPage(doc.doc, n - 1)};
      if (!page.page) break;  // an unloadable page ends the walk without an error
      TextPage text{&fn, fn.TextLoadPage(page.page)};
      // A page without a text page aborts the whole read and discards the text gathered so far.
      if (!text.text) return R::fail("提取第" + std::to_string(n) + "页文本失败: " + kUnknownKind);
      // An empty or undecodable page still contributes its '\n'.
      out += page_text(fn, page.page, text.text);
      out += '\n';
    }
  }
  return R::ok(std::move(out));
}

Result<PageLayout> extract_first_page_chars(const std::filesystem::path& path) {
  using R = Result<PageLayout>;
  auto lib = load_pdfium();
  if (!lib) return R::fail(lib.error);
  const PdfiumFunctions& fn = lib->fn();
  PageLayout layout;
  {
    Document doc;
    if (auto cause = open_document(fn, path, doc)) return R::fail("PDF打开失败: " + *cause);
    // A document without pages fails here rather than in LoadPage.
    if (fn.GetPageCount(doc.doc) <= 0) return R::fail("获取第一页失败: 页码超出范围 (page index 0 out of range)");
    Page page{&fn, fn.LoadPage(doc.doc, 0)};
    if (!page.page) return R::fail(std::string("获取第一页失败: ") + kUnknownKind);
    layout.page_width = fn.GetPageWidthF(page.page);
    layout.page_height = fn.GetPageHeightF(page.page);
    TextPage text{&fn, fn.TextLoadPage(page.page)};
    if (!text.text) return R::fail(std::string("获取页面文本失败: ") + kUnknownKind);
    int n = fn.TextCountChars(text.text);
    if (n > 0) layout.chars.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      pdfium::FS_RECTF r{};
      // A character without a box is skipped.
      if (!fn.TextGetLooseCharBox(text.text, i, &r)) continue;
      // Normalised so that width and height below are never negative.
      if (r.right < r.left) std::swap(r.left, r.right);
      if (r.top < r.bottom) std::swap(r.top, r.bottom);
      unsigned int cp = fn.TextGetUnicode(text.text, i);
      // Values outside Unicode or in the surrogate range are skipped, so append_utf8 receives only
      // scalar values; white space is dropped as PdfChar requires.
      if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
      if (is_white_space(cp)) continue;
      PdfChar c;
      append_utf8(c.text, cp);
      c.left = r.left;
      c.top = r.top;
      // A box with left 10, right 22, top 700 and bottom 688 gives width 12 and height 12.
      c.width = r.right - r.left;
      c.height = r.top - r.bottom;
      layout.chars.push_back(std::move(c));
    }
  }
  return R::ok(std::move(layout));
}

}  // namespace qv
