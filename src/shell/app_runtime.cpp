/*
 * Implements what the running program shares. It holds the lock-guarded admitted-path set and
 * resource table and does plugin lookup. Event delivery picks recipients from the listener list
 * and posts script evaluation to the main thread. Page responders wrap a page reply so that only
 * the first answer is sent, always from the main thread.
 */
#include "app_runtime.h"

#include <atomic>

#include "shell.h"

namespace qv {

void AdmittedPaths::admit(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> guard(lock_);
  // Stored in lexically normal form so that spellings like "a/./b" and "a/b" are one entry.
  paths_.insert(path.lexically_normal());
}

bool AdmittedPaths::admitted(const std::filesystem::path& path) const {
  // ".." is resolved by the system after any symbolic link before it, so a spelling
  // that only lexically leads back to an admitted file may name another one.
  for (const std::filesystem::path& part : path) {
    if (part == "..") return false;
  }
  std::lock_guard<std::mutex> guard(lock_);
  // Example: "/d/x.txt" and "/d/./x.txt" both normalise to "/d/x.txt" and match. "/d/y/../x.txt"
  // was already refused by the ".." check.
  return paths_.count(path.lexically_normal()) > 0;
}

// False for an unknown handle. A closed number is not handed out again, since add takes next_,
// which only counts up.
bool ResourceTable::close(std::uint32_t rid) {
  std::lock_guard<std::mutex> guard(lock_);
  return values_.erase(rid) > 0;
}

const Plugin* find_plugin(const AppRuntime& runtime, std::string_view name) {
  for (const Plugin& p : runtime.plugins) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

void add_plugin(AppRuntime& runtime, Plugin plugin) { runtime.plugins.push_back(std::move(plugin)); }

std::string event_delivery_script(const EventListener& listener, const std::string& payload_json) {
  // The payload is JSON text, which is also a valid script expression: the page
  // receives it parsed.
  return "window.__QUORVANE_INTERNALS__.runCallback(" + std::to_string(listener.handler) + ", {event: " +
         nlohmann::json(listener.event).dump() + ", id: " + std::to_string(listener.event_id) +
         ", payload: " + payload_json + "});";
}

// NoWindow reaches no one, and OneLabel keeps only that window's listeners. Any other reach keeps
// every listener subscribed to the event's name.
std::vector<EventListener> event_recipients(const std::vector<EventListener>& listeners, const std::string& event,
                                            const EventTarget& target) {
  std::vector<EventListener> out;
  if (target.reach == EventTarget::Reach::NoWindow) return out;
  for (const EventListener& l : listeners) {
    if (l.event != event) continue;
    if (target.reach == EventTarget::Reach::OneLabel && l.window_label != target.label) continue;
    out.push_back(l);
  }
  return out;
}

void emit_event(AppRuntime& runtime, const std::string& event, const std::string& payload_json,
                const EventTarget& target) {
  // event, payload and target are copied into the task because the caller's strings may be gone
  // when the main thread runs it. runtime is taken by reference and must outlive the task.
  shell::post_to_main([&runtime, event, payload_json, target] {
    for (const EventListener& l : event_recipients(runtime.listeners, event, target)) {
      shell::eval_script(l.window_label, event_delivery_script(l, payload_json));
    }
  });
}

void drop_window_listeners(AppRuntime& runtime, const std::string& window_label) {
  std::erase_if(runtime.listeners, [&](const EventListener& l) { return l.window_label == window_label; });
}

std::string reply_ok_text(const std::string& json_value) {
  // An empty value is sent as null so that the reply stays valid JSON.
  return "{\"ok\":true,\"value\":" + (json_value.empty() ? std::string("null") : json_value) + "}";
}

std::string reply_error_text(const std::string& message) {
  // The message is escaped as a JSON string, and invalid UTF-8 is replaced rather than thrown on.
  return "{\"ok\":false,\"error\":" + nlohmann::json(message).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "}";
}

Responder make_page_responder(PageReply reply) {
  auto answered = std::make_shared<std::atomic<bool>>(false);
  // Held in a shared_ptr so the copies of send inside resolve and reject share one reply function.
  auto shared_reply = std::make_shared<PageReply>(std::move(reply));
  auto send = [answered, shared_reply](std::string text) {
    // exchange returns the earlier value, so only the first call of resolve or reject posts a
    // reply. Every later call is dropped.
    if (answered->exchange(true)) return;
    shell::post_to_main([shared_reply, text = std::move(text)]() mutable { (*shared_reply)(std::move(text)); });
  };
  Responder responder;
  responder.resolve = [send](std::string json) { send(reply_ok_text(json)); };
  responder.reject = [send](std::string error) { send(reply_error_text(error)); };
  return responder;
}

}  // namespace qv
