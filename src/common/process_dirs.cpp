/*
 * Finds the running program's directory through /proc/self/exe and finds the current directory,
 * giving nothing instead of an error when a lookup fails.
 */
#include "process_dirs.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace qv {

namespace fs = std::filesystem;

std::optional<fs::path> executable_dir() {
  char buf[PATH_MAX];
  // readlink adds no NUL, so only the n bytes it reports are used.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::nullopt;
  fs::path exe(std::string(buf, static_cast<std::size_t>(n)));
  if (!exe.has_parent_path()) return std::nullopt;
  return exe.parent_path();
}

std::optional<fs::path> current_dir() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  if (ec) return std::nullopt;
  return p;
}

}  // namespace qv
