/*
 * Locates libpdfium.so in candidate directories, opens it with dlopen and binds every PDFium entry
 * point into a PdfiumFunctions table; a library lacking any entry point is closed and rejected.
 * load_pdfium wraps the handle and table in a PdfiumLibrary, whose constructor takes the
 * process-wide mutex and initialises PDFium, and whose destructor de-initialises, unlocks and
 * unloads. Requests in different threads therefore run one after another from initialisation to
 * destruction.
 */
#include "pdfium_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "process_dirs.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

std::mutex& pdfium_mutex() {
  static std::mutex m;
  return m;
}

// Loads and binds the library at `name` (a path or a bare name for the system
// search). On failure the handle is closed again and the reason returned.
Result<std::pair<void*, PdfiumFunctions>> open_and_bind(const std::string& name) {
  using R = Result<std::pair<void*, PdfiumFunctions>>;
  // Clears any earlier error so that dlerror after a failed dlopen reports this call.
  dlerror();
  // RTLD_NOW resolves all symbols at load, so an unresolved dependency fails here instead of at
  // the first call; RTLD_LOCAL keeps the library's symbols out of later lookups.
  void* h = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = dlerror();
    return R::fail(e ? e : "unknown load error");
  }
  PdfiumFunctions f{};
  std::string missing;
  auto bind = [&](auto& slot, const char* symbol) {
    void* p = dlsym(h, symbol);
    // Only the first missing symbol is recorded, and binding goes on, so every slot is assigned,
    // with null for a missing entry point.
    if (!p && missing.empty()) missing = symbol;
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(p);
  };
  bind(f.InitLibrary, "FPDF_InitLibrary");
  bind(f.DestroyLibrary, "FPDF_DestroyLibrary");
  bind(f.LoadCustomDocument, "FPDF_LoadCustomDocument");
  bind(f.GetLastError, "FPDF_GetLastError");
  bind(f.CloseDocument, "FPDF_CloseDocument");
  bind(f.GetPageCount, "FPDF_GetPageCount");
  bind(f.LoadPage, "FPDF_LoadPage");
  bind(f.ClosePage, "FPDF_ClosePage");
  bind(f.GetPageWidthF, "FPDF_GetPageWidthF");
  bind(f.GetPageHeightF, "FPDF_GetPageHeightF");
  bind(f.TextLoadPage, "FPDFText_LoadPage");
  bind(f.TextClosePage, "FPDFText_ClosePage");
  bind(f.TextCountChars, "FPDFText_CountChars");
  bind(f.TextGetUnicode, "FPDFText_GetUnicode");
  bind(f.TextGetLooseCharBox, "FPDFText_GetLooseCharBox");
  bind(f.TextGetBoundedText, "FPDFText_GetBoundedText");
  if (!missing.empty()) {
    dlclose(h);
    return R::fail("the library lacks the entry point " + missing);
  }
  return R::ok({h, f});
}

}  // namespace

std::vector<fs::path> pdfium_candidate_dirs(const std::optional<fs::path>& exe_dir, const std::optional<fs::path>& cwd) {
  std::vector<fs::path> dirs;
  // Example: exe_dir /opt/app/bin and cwd /work give /opt/app/bin, /work,
  // /opt/app/bin/../Frameworks, /opt/app/bin/../Resources and /work/pdfium, in that order and
  // without normalisation.
  if (exe_dir) dirs.push_back(*exe_dir);
  if (cwd) dirs.push_back(*cwd);
  if (exe_dir) {
    dirs.push_back(*exe_dir / ".." / "Frameworks");
    dirs.push_back(*exe_dir / ".." / "Resources");
  }
  if (cwd) dirs.push_back(*cwd / kPdfiumDevFolder);
  return dirs;
}

std::optional<fs::path> first_existing_candidate(const std::vector<fs::path>& dirs) {
  for (const fs::path& dir : dirs) {
    fs::path candidate = dir / kPdfiumFileName;
    struct stat st;
    // stat succeeds for any existing entry, so a directory of the library's name is taken here and
    // then fails at dlopen.
    if (::stat(candidate.c_str(), &st) == 0) return candidate;
  }
  return std::nullopt;
}

PdfiumLibrary::PdfiumLibrary(void* handle, PdfiumFunctions fn)
    : handle_(handle), fn_(fn), lock_(pdfium_mutex()) {
  // The lock is taken before PDFium is initialised and held until it is destroyed.
  fn_.InitLibrary();
}

PdfiumLibrary::PdfiumLibrary(PdfiumLibrary&& o) noexcept
    : handle_(o.handle_), fn_(o.fn_), lock_(std::move(o.lock_)) {
  // A null handle makes the moved-from object's destructor do nothing; the lock has already moved
  // with lock_.
  o.handle_ = nullptr;
}

PdfiumLibrary::~PdfiumLibrary() {
  if (!handle_) return;
  fn_.DestroyLibrary();
  // The lock is released before dlclose, after PDFium has been de-initialised.
  if (lock_.owns_lock()) lock_.unlock();
  dlclose(handle_);
}

Result<PdfiumLibrary> load_pdfium() {
  if (auto candidate = first_existing_candidate(pdfium_candidate_dirs(executable_dir(), current_dir()))) {
    auto bound = open_and_bind(candidate->string());
    if (bound) return Result<PdfiumLibrary>::ok(PdfiumLibrary(bound->first, bound->second));
    // A failed candidate is dropped without a trace; the system search follows.
  }
  // A bare file name, so dlopen uses the system's library search.
  auto bound = open_and_bind(kPdfiumFileName);
  if (!bound)
    return Result<PdfiumLibrary>::fail("无法加载 PDFium 库: " + bound.error + "。请确保 PDFium 库已正确安装。");
  return Result<PdfiumLibrary>::ok(PdfiumLibrary(bound->first, bound->second));
}

}  // namespace qv
