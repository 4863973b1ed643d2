#pragma once
// The multi-thread runtime that runs the analysis and count commands: created on
// first use, lives as long as the process, queues without limit, never cancels.
#include <functional>

namespace qv {

// Runs the task on one of the pool's threads; nobody waits for it.
void spawn_task(std::function<void()> task);

}  // namespace qv
