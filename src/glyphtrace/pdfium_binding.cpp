/*
 * Locates libpdfium.so, loads it with dlopen and resolves the fifteen entry points into PdfiumFns.
 * It then wraps the handle and functions in a PdfiumLibrary, which holds a process-wide mutex for
 * its whole life. A second PdfiumLibrary therefore waits until the first ends. Its destructor
 * de-initialises, unlocks and unloads, in that order. bind_pdfium tries each candidate directory
 * whose file exists, then the bare name for the system search.
 */
#include "pdfium_binding.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "process_dirs.h"

namespace glyphtrace {

namespace fs = std::filesystem;

namespace {

// A function-local static, so the mutex exists before its first use from any constructor.
std::mutex& pdfium_lock() {
  static std::mutex m;
  return m;
}

std::string last_dl_error() {
  const char* e = ::dlerror();
  return e ? e : "unknown error";
}

struct Bound {
  void* handle = nullptr;
  PdfiumFns fns;
};

// Loads the library named by `name` (a full path, or the bare file name for the
// system search) and resolves every entry point. On failure nothing stays loaded
// and the cause is returned.
qv::Result<Bound> load_and_bind(const std::string& name) {
  ::dlerror();
  // dlerror was cleared just before, so last_dl_error reports this call's cause; RTLD_NOW resolves
  // the library's symbols at load time.
  void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return qv::Result<Bound>::fail("加载动态库失败: " + last_dl_error());
  PdfiumFns f;
  std::string failure;
  auto resolve = [&](auto& slot, const char* symbol) {
    // After the first failure the remaining symbols are skipped, so only the first missing name is
    // reported.
    if (!failure.empty()) return;
    ::dlerror();
    void* p = ::dlsym(handle, symbol);
    if (!p) {
      failure = "解析导出函数 " + std::string(symbol) + " 失败: " + last_dl_error();
      return;
    }
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(p);
  };
  resolve(f.InitLibrary, "FPDF_InitLibrary");
  resolve(f.DestroyLibrary, "FPDF_DestroyLibrary");
  resolve(f.LoadCustomDocument, "FPDF_LoadCustomDocument");
  resolve(f.GetLastError, "FPDF_GetLastError");
  resolve(f.GetPageCount, "FPDF_GetPageCount");
  resolve(f.LoadPage, "FPDF_LoadPage");
  resolve(f.GetPageWidthF, "FPDF_GetPageWidthF");
  resolve(f.GetPageHeightF, "FPDF_GetPageHeightF");
  resolve(f.TextLoadPage, "FPDFText_LoadPage");
  resolve(f.TextCountChars, "FPDFText_CountChars");
  resolve(f.TextGetUnicode, "FPDFText_GetUnicode");
  resolve(f.TextGetLooseCharBox, "FPDFText_GetLooseCharBox");
  resolve(f.TextClosePage, "FPDFText_ClosePage");
  resolve(f.ClosePage, "FPDF_ClosePage");
  resolve(f.CloseDocument, "FPDF_CloseDocument");
  // The handle is unloaded on any failed symbol, so a caller never receives a partly bound
  // library.
  if (!failure.empty()) {
    ::dlclose(handle);
    return qv::Result<Bound>::fail(failure);
  }
  return qv::Result<Bound>::ok(Bound{handle, f});
}

}  // namespace

// lock_ is built from pdfium_lock() and locks it, blocking while another PdfiumLibrary lives;
// InitLibrary runs only after that.
PdfiumLibrary::PdfiumLibrary(void* handle, const PdfiumFns& fns)
    : handle_(handle), fns_(fns), lock_(pdfium_lock()) {
  // The lock is held from here until PDFium is de-initialised.
  fns_.InitLibrary();
}

PdfiumLibrary::PdfiumLibrary(PdfiumLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), fns_(other.fns_), lock_(std::move(other.lock_)) {}

PdfiumLibrary::~PdfiumLibrary() {
  if (!handle_) return;
  fns_.DestroyLibrary();
  // DestroyLibrary runs before the unlock and dlclose. The library is still loaded then, and any
  // next owner still waits.
  if (lock_.owns_lock()) lock_.unlock();
  ::dlclose(handle_);
}

std::vector<fs::path> candidate_dirs(const std::optional<fs::path>& program, const std::optional<fs::path>& current) {
  std::vector<fs::path> dirs;
  if (program) dirs.push_back(*program);
  if (current) {
    dirs.push_back(*current);
    dirs.push_back(*current / kPdfiumDevFolder);
  }
  return dirs;
}

qv::Result<PdfiumLibrary> bind_pdfium() {
  using R = qv::Result<PdfiumLibrary>;
  for (const fs::path& dir : candidate_dirs(qv::executable_dir(), qv::current_dir())) {
    const fs::path candidate = dir / kPdfiumFile;
    struct stat st;
    // Only existing files are tried. A file that fails to load or bind drops its cause, so only
    // the system search's error reaches the caller.
    if (::stat(candidate.c_str(), &st) != 0) continue;
    // A candidate that does not load or bind is passed over without a trace.
    if (auto bound = load_and_bind(candidate.native())) return R::ok(PdfiumLibrary(bound->handle, bound->fns));
  }
  auto bound = load_and_bind(kPdfiumFile);
  if (!bound) return R::fail("无法加载 PDFium 库: " + bound.error);
  return R::ok(PdfiumLibrary(bound->handle, bound->fns));
}

}  // namespace glyphtrace
