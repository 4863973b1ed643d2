#pragma once
// Finding, loading and binding PDFium once for a glyphtrace run. Every candidate
// directory that holds the library file is tried in turn until one loads and binds;
// then the system's own library search.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pdfium_api.h"
#include "result.h"

namespace glyphtrace {

inline constexpr const char* kPdfiumFile = "libpdfium.so";
// The development sub-folder of the current directory (the desktop program uses the
// same name).
inline constexpr const char* kPdfiumDevFolder = "pdfium";

// The PDFium entry points glyphtrace calls, resolved once during binding.
struct PdfiumFns {
  pdfium::FnInitLibrary InitLibrary = nullptr;
  pdfium::FnDestroyLibrary DestroyLibrary = nullptr;
  pdfium::FnLoadCustomDocument LoadCustomDocument = nullptr;
  pdfium::FnGetLastError GetLastError = nullptr;
  pdfium::FnGetPageCount GetPageCount = nullptr;
  pdfium::FnLoadPage LoadPage = nullptr;
  pdfium::FnGetPageWidthF GetPageWidthF = nullptr;
  pdfium::FnGetPageHeightF GetPageHeightF = nullptr;
  pdfium::FnTextLoadPage TextLoadPage = nullptr;
  pdfium::FnTextCountChars TextCountChars = nullptr;
  pdfium::FnTextGetUnicode TextGetUnicode = nullptr;
  pdfium::FnTextGetLooseCharBox TextGetLooseCharBox = nullptr;
  pdfium::FnTextClosePage TextClosePage = nullptr;
  pdfium::FnClosePage ClosePage = nullptr;
  pdfium::FnCloseDocument CloseDocument = nullptr;
};

// The loaded, bound and initialised PDFium of one run. Ending it de-initialises
// PDFium, gives up the process-wide PDFium lock and unloads the library.
class PdfiumLibrary {
 public:
  PdfiumLibrary(void* handle, const PdfiumFns& fns);
  PdfiumLibrary(PdfiumLibrary&& other) noexcept;
  PdfiumLibrary& operator=(PdfiumLibrary&&) = delete;
  PdfiumLibrary(const PdfiumLibrary&) = delete;
  ~PdfiumLibrary();
  const PdfiumFns& fns() const { return fns_; }

 private:
  void* handle_ = nullptr;
  PdfiumFns fns_;
  std::unique_lock<std::mutex> lock_;
};

// Candidate directories in lookup order: program directory, current directory, its
// development sub-folder; an unknown directory drops the candidates made from it.
std::vector<std::filesystem::path> candidate_dirs(const std::optional<std::filesystem::path>& program_dir,
                                                  const std::optional<std::filesystem::path>& current_dir);

// Binds PDFium or returns "无法加载 PDFium 库: {cause}".
qv::Result<PdfiumLibrary> bind_pdfium();

}  // namespace glyphtrace
