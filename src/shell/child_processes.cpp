/*
 * Lists and checks processes by reading Linux /proc. read_stat parses one process's stat file into
 * its name, state letter and parent id, and both public functions build on it.
 */
#include "child_processes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace qv::shell {
namespace {

struct ProcessStat {
  std::string name;
  char state = '?';
  int parent = 0;
};

// /proc/<pid>/stat reads "pid (name) state ppid ..."; the name may itself hold spaces
// and parentheses, so it ends at the last ')'.
std::optional<ProcessStat> read_stat(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  const auto open = text.find('(');
  const auto close = text.rfind(')');
  // close + 4 must fall inside the text so that ") S " and the start of the parent id are present.
  // Example: "12 (a b) S 1 …" gives name "a b", state 'S' and parent 1.
  if (open == std::string::npos || close == std::string::npos || close < open || close + 4 > text.size()) {
    return std::nullopt;
  }
  ProcessStat stat;
  stat.name = text.substr(open + 1, close - open - 1);
  stat.state = text[close + 2];
  stat.parent = std::atoi(text.c_str() + close + 4);
  return stat;
}

}  // namespace

std::vector<int> child_processes_named(int parent, std::string_view name) {
  constexpr std::size_t kKeptNameLength = 15;
  // substr clamps, so a name shorter than 15 characters is kept whole.
  const std::string_view kept = name.substr(0, kKeptNameLength);
  std::vector<int> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    // Only all-digit entries are process folders; names such as "self" are skipped.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::atoi(name.c_str());
    // A process may end between the listing and this read. read_stat then fails and the entry is
    // skipped.
    const auto stat = read_stat(pid);
    if (stat && stat->parent == parent && stat->name == kept) {
      found.push_back(pid);
    }
  }
  return found;
}

bool process_running(int pid) {
  const auto stat = read_stat(pid);
  // 'Z' is an unreaped zombie and 'X' is dead; an unreadable stat file also counts as not running.
  return stat && stat->state != 'Z' && stat->state != 'X';
}

}  // namespace qv::shell
