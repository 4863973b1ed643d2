/*
 * Turns one text message from a page into a command call and routes it. decode_bridge_message
 * checks the JSON shape. handle_page_message then sends names starting with "plugin:" through
 * run_plugin_command, which asks the allow list and finds the named plugin, and passes every other
 * name to the runtime's command handler. Each path ends with the responder, which is either handed
 * on with the call or used here to reject it.
 */
#include "command_bridge.h"

#include "logging.h"

namespace qv {

Result<BridgeMessage> decode_bridge_message(std::string_view text) {
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  // Parsing without exceptions gives a discarded value on malformed text, so syntax errors and
  // non-object roots end in the same failure.
  if (parsed.is_discarded() || !parsed.is_object()) return Result<BridgeMessage>::fail("invalid command message");
  auto cmd = parsed.find("cmd");
  if (cmd == parsed.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty()) {
    return Result<BridgeMessage>::fail("invalid command message: no command name");
  }
  BridgeMessage out{cmd->get<std::string>(), nlohmann::json::object()};
  // A missing or null "args" leaves the empty object set above, so callers always receive an
  // object.
  if (auto args = parsed.find("args"); args != parsed.end() && !args->is_null()) {
    if (!args->is_object()) return Result<BridgeMessage>::fail("invalid command message: arguments must be an object");
    out.args = std::move(*args);
  }
  return Result<BridgeMessage>::ok(std::move(out));
}

namespace {

void run_plugin_command(AppRuntime& runtime, const std::string& window_label, BridgeMessage message,
                        Responder responder) {
  CommandCaller caller{window_label, window_label, true};
  Result<ResolvedScope> scope = resolve_command(runtime.context.allow_list, message.cmd, caller);
  if (!scope) {
    log_debug("quorvane::shell::acl", scope.error);
    responder.reject(scope.error);
    return;
  }
  // Only keys of the form "plugin:NAME|COMMAND" are granted.
  std::string_view key = message.cmd;
  std::size_t bar = key.find('|');
  // Seven is the length of "plugin:". For "plugin:dialog|open" the bar is at 13, which gives
  // plugin "dialog" and command "open".
  std::string plugin_name(key.substr(7, bar - 7));
  std::string command(key.substr(bar + 1));
  const Plugin* plugin = find_plugin(runtime, plugin_name);
  if (!plugin) {
    responder.reject("plugin " + plugin_name + " not found");
    return;
  }
  plugin->handle(runtime, PluginCall{std::move(command), std::move(message.args), window_label, std::move(*scope),
                                     std::move(responder)});
}

}  // namespace

void handle_page_message(AppRuntime& runtime, const std::string& window_label, std::string_view text,
                         PageReply reply) {
  Responder responder = make_page_responder(std::move(reply));
  Result<BridgeMessage> message = decode_bridge_message(text);
  if (!message) {
    responder.reject(message.error);
    return;
  }
  if (message->cmd.rfind("plugin:", 0) == 0) {
    run_plugin_command(runtime, window_label, std::move(*message), std::move(responder));
    return;
  }
  std::string name = message->cmd;
  // responder is not moved here, so it can still reject the call below when the handler returns
  // false.
  Invocation invocation{name, std::move(message->args), window_label, responder};
  if (!runtime.command_handler(runtime.app_handle, std::move(invocation))) {
    responder.reject(command_not_found_text(name));
  }
}

}  // namespace qv
