// The program's own child processes as the system lists them (Linux /proc).
#pragma once

#include <string_view>
#include <vector>

namespace qv::shell {

/** Process ids of `parent`'s children whose command name is `name`, as the system
 *  keeps it: its first 15 characters. */
std::vector<int> child_processes_named(int parent, std::string_view name);

/** True while the process exists and has not ended (an ended child that has not been
 *  reaped yet counts as ended). */
bool process_running(int pid);

}  // namespace qv::shell
