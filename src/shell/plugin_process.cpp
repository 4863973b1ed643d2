// Ending and restarting the program from the page.
#include "plugin_args.h"
#include "plugins.h"
#include "shell.h"

namespace qv {

Plugin make_process_plugin() {
  Plugin p;
  p.name = "process";
  p.handle = [](AppRuntime& runtime, PluginCall call) {
    if (call.command == "exit") {
      auto code = decode_exit_code_args(call.args);
      if (!code) return call.responder.reject(code.error);
      return shell::quit(*code);  // the page's call is never answered
    }
    if (call.command == "restart") {
      Status spawned = shell::spawn_program(runtime.program_file, runtime.program_args);
      if (!spawned) return call.responder.reject(*spawned.error);
      return shell::quit(0);
    }
    call.responder.reject(unsupported_command_text("process", call.command));
  };
  return p;
}

}  // namespace qv
