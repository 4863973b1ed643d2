#pragma once
// Finding, loading and binding the PDFium library for one request (used only by
// pdf_processor; exposed for tests of the lookup order).
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pdfium_api.h"
#include "result.h"

namespace qv {

inline constexpr const char* kPdfiumFileName = "libpdfium.so";
// The development sub-folder of the current directory that may hold the library.
inline constexpr const char* kPdfiumDevFolder = "pdfium";

// Candidate directories in lookup order; a missing executable directory or current
// directory leaves out the candidates derived from it.
std::vector<std::filesystem::path> pdfium_candidate_dirs(const std::optional<std::filesystem::path>& exe_dir,
                                                         const std::optional<std::filesystem::path>& cwd);
// The library path in the first candidate where it exists (a directory counts).
std::optional<std::filesystem::path> first_existing_candidate(const std::vector<std::filesystem::path>& dirs);

struct PdfiumFunctions {
  pdfium::FnInitLibrary InitLibrary;
  pdfium::FnDestroyLibrary DestroyLibrary;
  pdfium::FnLoadCustomDocument LoadCustomDocument;
  pdfium::FnGetLastError GetLastError;
  pdfium::FnCloseDocument CloseDocument;
  pdfium::FnGetPageCount GetPageCount;
  pdfium::FnLoadPage LoadPage;
  pdfium::FnClosePage ClosePage;
  pdfium::FnGetPageWidthF GetPageWidthF;
  pdfium::FnGetPageHeightF GetPageHeightF;
  pdfium::FnTextLoadPage TextLoadPage;
  pdfium::FnTextClosePage TextClosePage;
  pdfium::FnTextCountChars TextCountChars;
  pdfium::FnTextGetUnicode TextGetUnicode;
  pdfium::FnTextGetLooseCharBox TextGetLooseCharBox;
  pdfium::FnTextGetBoundedText TextGetBoundedText;
};

// One loaded, bound and initialised PDFium for the length of one request. Ending it
// de-initialises PDFium, releases the process-wide lock and unloads the library, in
// that order. Not copyable; never shared between threads.
class PdfiumLibrary {
 public:
  PdfiumLibrary(PdfiumLibrary&& other) noexcept;
  PdfiumLibrary& operator=(PdfiumLibrary&&) = delete;
  PdfiumLibrary(const PdfiumLibrary&) = delete;
  ~PdfiumLibrary();
  const PdfiumFunctions& fn() const { return fn_; }

 private:
  friend Result<PdfiumLibrary> load_pdfium();
  PdfiumLibrary(void* handle, PdfiumFunctions fn);
  void* handle_ = nullptr;
  PdfiumFunctions fn_{};
  std::unique_lock<std::mutex> lock_;
};

Result<PdfiumLibrary> load_pdfium();

}  // namespace qv
