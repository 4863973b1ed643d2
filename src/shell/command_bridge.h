#pragma once
// The page's command calls: {"cmd": name, "args": {...}} in, one reply out. The
// program's own commands go straight to the command handler; every "plugin:…"
// command is decided by the allow list first.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app_runtime.h"
#include "result.h"

namespace qv {

struct BridgeMessage {
  std::string cmd;
  nlohmann::json args;
};

Result<BridgeMessage> decode_bridge_message(std::string_view text);

// Handles one message of the page in `window_label`; `reply` gets the channel's reply
// text exactly once, on the main thread.
void handle_page_message(AppRuntime& runtime, const std::string& window_label, std::string_view message,
                         PageReply reply);

}  // namespace qv
