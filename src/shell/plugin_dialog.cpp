// Native open, save and message dialogs. A path chosen in the save dialog becomes
// writable for the file-system plugin for the rest of the run.
#include "plugin_args.h"
#include "plugins.h"
#include "shell.h"

namespace qv {

// Empty paths give "null" (a cancelled dialog). Otherwise many gives an array and single gives
// only the first path. The replace error handler turns bytes that are not valid UTF-8 into U+FFFD
// instead of throwing.
std::string dialog_paths_json(const std::vector<std::string>& paths, bool many) {
  if (paths.empty()) return "null";
  nlohmann::json answer = many ? nlohmann::json(paths) : nlohmann::json(paths.front());
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// A scripted answer as the paths a file chooser would give: none when cancelled.
std::vector<std::string> scripted_paths(const std::optional<nlohmann::json>& answer) {
  std::vector<std::string> paths;
  if (!answer) return paths;
  // A string answer is one path. An array contributes only its string elements. Any other value,
  // such as a number or null, leaves the list empty, which counts as cancelled.
  if (answer->is_string()) paths.push_back(answer->get<std::string>());
  if (answer->is_array()) {
    for (const auto& p : *answer) {
      if (p.is_string()) paths.push_back(p.get<std::string>());
    }
  }
  return paths;
}

// In a scripted test run the dialog is logged and answered from the queue; the
// answer then takes the same road as a person's.
std::optional<std::optional<nlohmann::json>> scripted(AppRuntime& runtime, const PluginCall& call) {
  // There are three outcomes. An outer nullopt means no script is active and the native dialog
  // runs. An empty inner value means the script gave no answer. A "message" call is logged but
  // never consumes a queued answer, while "ask" and "confirm" do.
  if (!runtime.dialog_script) return std::nullopt;
  log_scripted_dialog(*runtime.dialog_script, call.command, call.args);
  if (call.command == "message") return std::optional<nlohmann::json>{};
  return take_scripted_answer(*runtime.dialog_script);
}

void open(AppRuntime& runtime, PluginCall call) {
  auto options = decode_open_dialog_args(call.args);
  if (!options) return call.responder.reject(options.error);
  bool many = options->multiple;
  // The responder is copied so that done holds its own handle, independent of call.
  Responder responder = call.responder;
  auto done = [responder, many](std::vector<std::string> paths) {
    // A single-choice dialog keeps only the first path, so a scripted ["a", "b"] answers "a".
    if (!many && paths.size() > 1) paths.resize(1);
    responder.resolve(dialog_paths_json(paths, many));
  };
  if (auto answer = scripted(runtime, call)) return done(scripted_paths(*answer));
  shell::open_dialog(*options, done);
}

void save(AppRuntime& runtime, PluginCall call) {
  auto options = decode_save_dialog_args(call.args);
  if (!options) return call.responder.reject(options.error);
  Responder responder = call.responder;
  // runtime is captured by reference, so it must outlive the dialog's callback. Admitting the
  // chosen path is what later lets fs|write_file accept it. A cancel admits nothing.
  auto done = [&runtime, responder](std::optional<std::string> path) {
    if (!path) return responder.resolve("null");
    runtime.admitted_paths.admit(*path);
    responder.resolve(dialog_paths_json({*path}, false));
  };
  if (auto answer = scripted(runtime, call)) {
    std::vector<std::string> paths = scripted_paths(*answer);
    // Only the first scripted path is used; an empty list means cancelled.
    return done(paths.empty() ? std::nullopt : std::optional<std::string>(paths.front()));
  }
  shell::save_dialog(*options, done);
}

void message(AppRuntime& runtime, PluginCall call, bool question) {
  auto options = decode_message_dialog_args(call.args, "plugin:dialog|" + call.command);
  if (!options) return call.responder.reject(options.error);
  // Set from the command, overriding anything the decoder produced.
  options->yes_no = question;
  Responder responder = call.responder;
  // A question answers "true" or "false"; a plain message always answers "null", whatever the
  // button.
  auto done = [responder, question](bool yes) { responder.resolve(question ? (yes ? "true" : "false") : "null"); };
  // Only an answer that equals JSON true counts as yes. A missing answer or any other value is no.
  if (auto answer = scripted(runtime, call)) return done(answer->has_value() && **answer == true);
  shell::message_dialog(*options, done);
}

}  // namespace

Plugin make_dialog_plugin() {
  Plugin p;
  p.name = "dialog";
  p.handle = [](AppRuntime& runtime, PluginCall call) {
    if (call.command == "open") return open(runtime, std::move(call));
    if (call.command == "save") return save(runtime, std::move(call));
    // Both names are yes/no questions and share the question path.
    if (call.command == "ask" || call.command == "confirm") return message(runtime, std::move(call), true);
    if (call.command == "message") return message(runtime, std::move(call), false);
    call.responder.reject(unsupported_command_text("dialog", call.command));
  };
  return p;
}

}  // namespace qv
