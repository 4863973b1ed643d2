/*
 * Drives one run over a PDF. inspect_pdf binds PDFium; walk_document opens the file as a
 * descriptor and hands it to PDFium through a PdfFile access record. For each page it emits a
 * number line and a size line before report_page lists the characters. Text page, page and
 * document are closed in that order. The PdfFile outlives the document because it is a local of
 * the walk. Failures become qv::Status texts prefixed by kOpenFailed or kTextFailed.
 */
#include "inspect_pdf.h"

#include <unistd.h>

#include <memory>

#include "number_format.h"
#include "page_chars.h"
#include "page_report.h"
#include "pdf_file.h"

namespace glyphtrace {

namespace {

constexpr const char* kOpenFailed = "PDF打开失败: ";
constexpr const char* kTextFailed = "获取页面文本失败: ";

}  // namespace

std::string describe_pdfium_error(unsigned long code) {
  switch (code) {
    case pdfium::FPDF_ERR_FILE: return "文件错误（文件不存在或无法读取）";
    case pdfium::FPDF_ERR_FORMAT: return "格式错误（不是 PDF 格式或文件已损坏）";
    case pdfium::FPDF_ERR_PASSWORD: return "密码错误（需要密码或密码不正确）";
    case pdfium::FPDF_ERR_SECURITY: return "安全错误（不支持的安全方案）";
    case pdfium::FPDF_ERR_PAGE: return "页面错误（页面不存在或内容有误）";
    // Unknown codes keep their number, e.g. 7 gives "未知错误（PDFium 错误码 7）".
    default: return "未知错误（PDFium 错误码 " + std::to_string(code) + "）";
  }
}

qv::Status walk_document(const PdfiumFns& pdf, const std::string& path, const Emit& emit) {
  auto fd = qv::open_for_reading(path);
  if (!fd) return qv::Status::fail(kOpenFailed + fd.error);
  auto length = qv::file_length(*fd);
  if (!length) {
    ::close(*fd);
    return qv::Status::fail(kOpenFailed + length.error);
  }
  // The file stays open, and its access record valid, until the document is closed.
  auto file = std::make_unique<qv::PdfFile>(*fd, *length);
  pdfium::FPDF_DOCUMENT doc = pdf.LoadCustomDocument(file->access(), "");
  if (!doc) return qv::Status::fail(kOpenFailed + describe_pdfium_error(pdf.GetLastError()));

  emit("=== 分析文件: " + path + " ===\n");
  // The page count is asked again on every pass; pages are numbered from 1 in the output.
  for (int index = 0; index < pdf.GetPageCount(doc); ++index) {
    pdfium::FPDF_PAGE page = pdf.LoadPage(doc, index);
    // A page PDFium cannot load ends the walk without a message.
    if (!page) break;
    emit("--- 第 " + std::to_string(index + 1) + " 页 ---");
    const float width = pdf.GetPageWidthF(page);
    const float height = pdf.GetPageHeightF(page);
    emit("页面尺寸: " + fixed(width, 2) + " x " + fixed(height, 2) + " points\n");
    pdfium::FPDF_TEXTPAGE text_page = pdf.TextLoadPage(page);
    if (!text_page) {
      pdf.ClosePage(page);
      pdf.CloseDocument(doc);
      // Page and document are closed before returning, so this failure leaves only the PdfFile,
      // which ends with the function.
      return qv::Status::fail(std::string(kTextFailed) + "PDFium 未知错误（无法读取页面文本层）");
    }
    report_page(collect_page_chars(pdf, text_page), width, emit);
    pdf.TextClosePage(text_page);
    pdf.ClosePage(page);
  }
  pdf.CloseDocument(doc);
  return qv::Status::ok();
}

qv::Status inspect_pdf(const std::string& path, const Emit& emit) {
  auto library = bind_pdfium();
  if (!library) return qv::Status::fail(library.error);
  // The document is closed inside the walk; PDFium is released when `library` ends.
  return walk_document(library->fns(), path, emit);
}

}  // namespace glyphtrace
