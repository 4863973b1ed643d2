#pragma once
// What the running program holds between the shell and the plugins: the application
// context, the registered plugins, the page's event subscriptions and the paths the
// save dialog has admitted for writing.
#include <any>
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
#include "plugin_args.h"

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

// Thread-safe: values the page refers to by a numeric handle (a found update between
// the check and its download), until the page closes them or the program ends.
class ResourceTable {
 public:
  template <class T>
  std::uint32_t add(std::shared_ptr<const T> value) {
    std::lock_guard<std::mutex> guard(lock_);
    std::uint32_t rid = next_++;
    values_[rid] = std::move(value);
    return rid;
  }
  // Nothing when the handle is unknown or names a value of another type.
  template <class T>
  std::shared_ptr<const T> get(std::uint32_t rid) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = values_.find(rid);
    if (it == values_.end()) return nullptr;
    const auto* value = std::any_cast<std::shared_ptr<const T>>(&it->second);
    return value ? *value : nullptr;
  }
  bool close(std::uint32_t rid);

 private:
  mutable std::mutex lock_;
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, std::any> values_;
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
  ResourceTable resources;
  // The program file as it was installed when the program started, and its
  // arguments. A restart starts this path: after an update has swapped the program
  // folder, the running process's own file lies in the folder moved away.
  std::filesystem::path program_file;
  std::vector<std::string> program_args;
  // A test run's stand-in for the updater settings (see launch_switches.h).
  std::optional<std::filesystem::path> updater_test_settings;
};

const Plugin* find_plugin(const AppRuntime& runtime, std::string_view name);
void add_plugin(AppRuntime& runtime, Plugin plugin);

// Sends an event with its JSON payload to the listeners of the windows `target` names
// (by default every window). Callable from any thread; the delivery happens on the
// main thread.
void emit_event(AppRuntime& runtime, const std::string& event, const std::string& payload_json,
                const EventTarget& target = {});
// The listeners an event reaches: those subscribed to its name in the windows the
// target names, in subscription order.
std::vector<EventListener> event_recipients(const std::vector<EventListener>& listeners, const std::string& event,
                                            const EventTarget& target);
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
