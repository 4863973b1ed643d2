#pragma once
// What the running program holds between the shell and the plugins: the application
// context, the registered plugins, the page's event subscriptions and the paths the
// save dialog has admitted for writing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_config.h"
#include "command_allow_list.h"
#include "dialog_script.h"
#include "dispatcher.h"

namespace qv {

struct AppRuntime;

struct PluginCall {
  std::string command;  // the part after "|"
  nlohmann::json args;
  std::string window_label;
  ResolvedScope scope;
  Responder responder;
};

struct Plugin {
  std::string name;  // "dialog"
  std::function<void(AppRuntime& runtime, PluginCall call)> handle;
  std::string page_script;  // run at document start in every page; may be empty
};

using CommandHandler = std::function<bool(std::shared_ptr<const AppHandle>, Invocation)>;

// Main thread only.
struct EventListener {
  std::string window_label;
  std::string event;
  std::uint64_t event_id = 0;
  std::uint64_t handler = 0;  // the page's callback number
};

// Thread-safe: the save dialog adds, the file-system plugin asks.
class AdmittedPaths {
 public:
  void admit(const std::filesystem::path& path);
  bool admitted(const std::filesystem::path& path) const;

 private:
  mutable std::mutex lock_;
  std::set<std::filesystem::path> paths_;
};

struct AppRuntime {
  AppContext context;
  std::vector<Plugin> plugins;
  CommandHandler command_handler;
  std::shared_ptr<AppHandle> app_handle;
  std::vector<EventListener> listeners;
  std::uint64_t next_event_id = 1;
  AdmittedPaths admitted_paths;
  std::optional<DialogScript> dialog_script;  // end-to-end tests only
};

const Plugin* find_plugin(const AppRuntime& runtime, std::string_view name);
void add_plugin(AppRuntime& runtime, Plugin plugin);

// Sends an event with its JSON payload to every listener of every window. Callable
// from any thread; the delivery happens on the main thread.
void emit_event(AppRuntime& runtime, const std::string& event, const std::string& payload_json);
// Main thread: the page script that hands one event to one listener.
std::string event_delivery_script(const EventListener& listener, const std::string& payload_json);
// Main thread: forgets a window's subscriptions (its page was replaced).
void drop_window_listeners(AppRuntime& runtime, const std::string& window_label);

// A responder whose answer reaches the page once, on the main thread, whichever
// thread answers.
using PageReply = std::function<void(std::string reply_text)>;
Responder make_page_responder(PageReply reply);

// The channel's reply texts: {"ok":true,"value":…} and {"ok":false,"error":"…"}.
std::string reply_ok_text(const std::string& json_value);
std::string reply_error_text(const std::string& message);

}  // namespace qv
