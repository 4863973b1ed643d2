// The shell's own plugins: event subscriptions and the application's identity.
#include "plugin_args.h"
#include "plugins.h"

namespace qv {

// Builds the rejection text that every plugin here gives for a command it does not handle. For
// plugin "fs" and command "read_file" it gives "command plugin:fs|read_file is not supported by
// this program".
std::string unsupported_command_text(const std::string& plugin, const std::string& command) {
  return "command plugin:" + plugin + "|" + command + " is not supported by this program";
}

namespace {

// The payload the page handed over, as JSON text; null when it gave none.
std::string payload_json(const nlohmann::json& args) {
  // A missing "payload" key gives the text "null". A present key is dumped as it stands, so an
  // explicit JSON null also gives "null".
  auto payload = args.find("payload");
  return payload == args.end() ? "null" : payload->dump();
}

}  // namespace

Plugin make_event_plugin() {
  Plugin p;
  p.name = "event";
  // Each branch returns right after it answers, so every call gets exactly one resolve or reject;
  // a command that matches no branch falls through to the rejection at the end.
  p.handle = [](AppRuntime& runtime, PluginCall call) {
    if (call.command == "listen") {
      auto args = decode_listen_args(call.args);
      if (!args) return call.responder.reject(args.error);
      // The listener is keyed by the calling window's label. Its id comes from the runtime's
      // counter, which is post-incremented so the next listen gets the next number. The id is
      // answered as bare digits, e.g. "7", which the page reads as a JSON number.
      EventListener listener{call.window_label, args->event, runtime.next_event_id++, args->handler};
      runtime.listeners.push_back(listener);
      return call.responder.resolve(std::to_string(listener.event_id));
    }
    if (call.command == "unlisten") {
      auto args = decode_unlisten_args(call.args);
      if (!args) return call.responder.reject(args.error);
      // Only a listener matching all three of window label, event and id is removed. A triple that
      // matches nothing removes nothing and still resolves null, not an error.
      std::erase_if(runtime.listeners, [&](const EventListener& l) {
        return l.window_label == call.window_label && l.event == args->event && l.event_id == args->event_id;
      });
      return call.responder.resolve("null");
    }
    if (call.command == "emit") {
      // The command name is passed so that an invalid event name is reported under
      // plugin:event|emit.
      auto event = decode_event_name(call.args, "plugin:event|emit");
      if (!event) return call.responder.reject(event.error);
      emit_event(runtime, *event, payload_json(call.args));
      return call.responder.resolve("null");
    }
    if (call.command == "emit_to") {
      // Only the target's listeners hear it; an event for another window is not
      // broadcast to this one.
      auto args = decode_emit_to_args(call.args);
      if (!args) return call.responder.reject(args.error);
      emit_event(runtime, args->event, payload_json(call.args), args->target);
      return call.responder.resolve("null");
    }
    call.responder.reject(unsupported_command_text("event", call.command));
  };
  return p;
}

Plugin make_app_plugin() {
  Plugin p;
  p.name = "app";
  p.handle = [](AppRuntime& runtime, PluginCall call) {
    const AppConfig& config = runtime.context.config;
    // Each value is JSON-encoded, so the page receives a quoted string rather than raw text.
    if (call.command == "version") return call.responder.resolve(nlohmann::json(config.version).dump());
    if (call.command == "name") return call.responder.resolve(nlohmann::json(config.product_name).dump());
    if (call.command == "identifier") return call.responder.resolve(nlohmann::json(config.identifier).dump());
    // Reports the same config.version as the "version" command.
    if (call.command == "shell_version") return call.responder.resolve(nlohmann::json(config.version).dump());
    // Always answers null.
    if (call.command == "bundle_type") return call.responder.resolve("null");
    call.responder.reject(unsupported_command_text("app", call.command));
  };
  return p;
}

}  // namespace qv
