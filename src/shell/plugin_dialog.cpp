// Native open, save and message dialogs. A path chosen in the save dialog becomes
// writable for the file-system plugin for the rest of the run.
#include "plugin_args.h"
#include "plugins.h"
#include "shell.h"

namespace qv {

std::string dialog_paths_json(const std::vector<std::string>& paths, bool many) {
  if (paths.empty()) return "null";
  nlohmann::json answer = many ? nlohmann::json(paths) : nlohmann::json(paths.front());
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

void open(PluginCall call) {
  auto options = decode_open_dialog_args(call.args);
  if (!options) return call.responder.reject(options.error);
  bool many = options->multiple;
  Responder responder = call.responder;
  shell::open_dialog(*options, [responder, many](std::vector<std::string> paths) {
    responder.resolve(dialog_paths_json(paths, many));
  });
}

void save(AppRuntime& runtime, PluginCall call) {
  auto options = decode_save_dialog_args(call.args);
  if (!options) return call.responder.reject(options.error);
  Responder responder = call.responder;
  shell::save_dialog(*options, [&runtime, responder](std::optional<std::string> path) {
    if (!path) return responder.resolve("null");
    runtime.admitted_paths.admit(*path);
    responder.resolve(dialog_paths_json({*path}, false));
  });
}

void message(PluginCall call, bool question) {
  auto options = decode_message_dialog_args(call.args, "plugin:dialog|" + call.command);
  if (!options) return call.responder.reject(options.error);
  options->yes_no = question;
  Responder responder = call.responder;
  shell::message_dialog(*options, [responder, question](bool yes) {
    responder.resolve(question ? (yes ? "true" : "false") : "null");
  });
}

}  // namespace

Plugin make_dialog_plugin() {
  Plugin p;
  p.name = "dialog";
  p.handle = [](AppRuntime& runtime, PluginCall call) {
    if (call.command == "open") return open(std::move(call));
    if (call.command == "save") return save(runtime, std::move(call));
    if (call.command == "ask" || call.command == "confirm") return message(std::move(call), true);
    if (call.command == "message") return message(std::move(call), false);
    call.responder.reject(unsupported_command_text("dialog", call.command));
  };
  return p;
}

}  // namespace qv
