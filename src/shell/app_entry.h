#pragma once
// The program's start: logging, the shell with its plugins, the set-up step, the
// command handler, the application context built on its own thread, the event loop.
#include "app_runtime.h"
#include "result.h"

namespace qv {

// Runs the program until its window closes; the process's exit code.
int run(int argc, char** argv);

// The set-up step, run once when the event loop is ready: adds the self-update
// plugin to the running program.
Status setup_app(AppRuntime& runtime);

}  // namespace qv
