/*
 * Keeps a private working tree per fuzzing process, named "qvfuzz-" plus the process id, under the
 * system temporary directory. The tree is built lazily on the first call that needs workspace()
 * and removed by an exit handler. write_input drops each input into it. check_extraction and
 * check_clean inspect what the code under test created there, and every breach goes through fail,
 * which aborts.
 */
#include "fuzz_support.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fuzz {

namespace fs = std::filesystem;

namespace {

struct Workspace {
  fs::path root, input, tmp;
};

// Workspaces of fuzzing processes that ended without their exit handlers (a crash,
// a timeout, libFuzzer's own _Exit) are removed by the next process.
void remove_stale_workspaces(const fs::path& base) {
  // With an error_code, a base folder that cannot be read gives an empty walk instead of an
  // exception.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(base, ec)) {
    std::string name = e.path().filename().string();
    if (!name.starts_with("qvfuzz-")) continue;
    // Parsing starts after the seven characters of "qvfuzz-". A name with no digits there yields
    // 0, which the pid > 0 test below skips.
    long pid = std::strtol(name.c_str() + 7, nullptr, 10);
    // Signal 0 only probes whether the process exists. Only ESRCH (no such process) counts as
    // dead; a live process of another user (EPERM) keeps its tree.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
  }
}

const Workspace& workspace() {
  // As a function-local static, the tree is built once, on first use, even when several threads
  // get here.
  static const Workspace w = [] {
    Workspace ws;
    remove_stale_workspaces(fs::temp_directory_path());
    ws.root = fs::temp_directory_path() / ("qvfuzz-" + std::to_string(::getpid()));
    ws.input = ws.root / "in";
    ws.tmp = ws.root / "t1" / "t2";
    // Clears whatever an earlier process with the same id left behind.
    fs::remove_all(ws.root);
    fs::create_directories(ws.input);
    fs::create_directories(ws.tmp);
    ::setenv("TMPDIR", ws.tmp.c_str(), 1);
    // The handler calls workspace() only at exit, when the static is already built, so it gets the
    // same tree.
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(workspace().root, ec);
    });
    return ws;
  }();
  return w;
}

}  // namespace

void fail(const std::string& message) {
  std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n", message.c_str());
  std::abort();
}

fs::path write_input(const std::uint8_t* data, std::size_t size, const std::string& name) {
  const Workspace& w = workspace();
  // Only the latest input may stay in the folder; check_clean accepts files there and nowhere
  // else.
  for (const auto& e : fs::directory_iterator(w.input)) fs::remove_all(e.path());
  fs::path p = w.input / name;
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) fail("cannot write the input file");
  return p;
}

void check_extraction(const fs::path& dir) {
  // An unpacking folder must be a direct child of the fuzzing TMPDIR.
  if (dir.parent_path() != workspace().tmp) fail("unpacking folder outside TMPDIR: " + dir.string());
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // symlink_status does not follow links, so a symbolic link, device or pipe counts as neither
    // file nor folder and fails.
    auto st = e.symlink_status();
    if (!fs::is_regular_file(st) && !fs::is_directory(st)) fail("unpacked something that is not a file: " + e.path().string());
  }
}

void check_clean() {
  const Workspace& w = workspace();
  for (const auto& e : fs::recursive_directory_iterator(w.root)) {
    const fs::path& p = e.path();
    // The three fixed folders are allowed; any other folder, including one inside t1, is reported.
    if (p == w.input || p == w.root / "t1" || p == w.tmp) continue;
    if (p.parent_path() == w.input) continue;
    fail("left behind or written outside the unpacking folder: " + p.string());
  }
}

}  // namespace fuzz
