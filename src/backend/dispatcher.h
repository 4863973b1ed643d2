#pragma once
// The command dispatcher: the eight back-end commands by exact name. Independent of
// any window toolkit; the shell (or quorvane-invoke) supplies invocations.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qv {

// What the shell offers the commands: broadcasting an event to every window, and
// the resource directory (where CHANGELOG.md lives).
struct AppHandle {
  std::function<void(const std::string& event, const std::string& payload_json)> emit;
  std::filesystem::path resource_dir;
};

// Answers exactly once, from any thread: resolve with the result's JSON text, or
// reject with one plain error text (the bridge turns it into a JSON string).
struct Responder {
  std::function<void(std::string json)> resolve;
  std::function<void(std::string error)> reject;
};

struct Invocation {
  std::string command;
  nlohmann::json args;  // the page's argument object
  std::string window_label;
  Responder responder;
};

// True when the name is one of the eight commands (the invocation is then answered,
// now or from a worker); false leaves it unanswered for the shell's not-found text.
bool dispatch_command(std::shared_ptr<const AppHandle> app, Invocation invocation);

// The shell's own rejection texts.
std::string command_not_found_text(std::string_view command);

}  // namespace qv
