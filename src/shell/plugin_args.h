#pragma once
// Decoding the page's argument objects of the plugin commands. A missing or mistyped
// key gives the invalid-argument text naming the key and the command.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "result.h"
#include "shell.h"

namespace qv {

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view cause);

// A required string under `key`.
Result<std::string> decode_string_arg(const nlohmann::json& args, std::string_view key, std::string_view command);

// dialog|open: { options: { title, directory, multiple, filters: [{name, extensions}], defaultPath } }
Result<shell::OpenDialogOptions> decode_open_dialog_args(const nlohmann::json& args);
// dialog|save: { options: { title, defaultPath, filters } }
Result<shell::SaveDialogOptions> decode_save_dialog_args(const nlohmann::json& args);
// dialog|ask and dialog|message: { message, title?, kind?: "info" | "warning" | "error" }
Result<shell::MessageDialogOptions> decode_message_dialog_args(const nlohmann::json& args, std::string_view command);

struct WriteFileArgs {
  std::string path;
  std::string bytes;
};
// fs|write_file: { path, data } with the bytes as Base64 text or as an array of 0..255.
Result<WriteFileArgs> decode_write_file_args(const nlohmann::json& args);

// process|exit: { code } (a 32-bit integer; 0 when absent).
Result<int> decode_exit_code_args(const nlohmann::json& args);

struct ListenArgs {
  std::string event;
  std::uint64_t handler = 0;
};
// event|listen: { event, handler } with an event name of letters, digits, "-", "/", ":" and "_".
Result<ListenArgs> decode_listen_args(const nlohmann::json& args);
struct UnlistenArgs {
  std::string event;
  std::uint64_t event_id = 0;
};
Result<UnlistenArgs> decode_unlisten_args(const nlohmann::json& args);

bool valid_event_name(std::string_view name);
// The `event` argument of the event commands: a string that is a valid event name.
Result<std::string> decode_event_name(const nlohmann::json& args, std::string_view command);

// The windows whose listeners an event reaches: every window, the windows of one
// label, or none of the page's (an event for the application itself).
struct EventTarget {
  enum class Reach { AllWindows, OneLabel, NoWindow };
  Reach reach = Reach::AllWindows;
  std::string label;  // OneLabel only
};
struct EmitToArgs {
  EventTarget target;
  std::string event;
};
// event|emit_to: { target: { kind, label }, event, payload? }. The kinds "AnyLabel",
// "Window", "Webview" and "WebviewWindow" name a label (a window and its web view
// share one); "Any" is every window and "App" none of them.
Result<EmitToArgs> decode_emit_to_args(const nlohmann::json& args);

struct DownloadArgs {
  std::uint32_t rid = 0;         // the handle of the found update
  std::uint64_t channel = 0;     // the page's callback number for the download events
};
// updater|download_and_install: { rid, onEvent }
Result<DownloadArgs> decode_download_args(const nlohmann::json& args, std::string_view command);
// resources|close: { rid }
Result<std::uint32_t> decode_rid_arg(const nlohmann::json& args, std::string_view command);

// Standard Base64 (padding optional); nothing when the text is not Base64.
Result<std::string> decode_base64(std::string_view text);

}  // namespace qv
