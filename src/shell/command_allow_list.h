#pragma once
// The plugin commands the page may call, per window, with their path and URL scopes.
// Fixed data built once at start-up; the program's own commands are never looked up.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "result.h"

namespace qv {

struct CommandGrant {
  bool local = true;                         // content served from the embedded assets
  std::vector<std::string> window_patterns;  // globs over the calling window's label
  std::vector<std::string> webview_patterns;
  std::optional<int> scope;                  // key into command_scopes
};

struct ScopeLists {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

struct CommandAllowList {
  std::map<std::string, std::vector<CommandGrant>> allowed_commands;  // "plugin:dialog|open"
  std::map<std::string, std::vector<CommandGrant>> denied_commands;
  std::map<int, ScopeLists> command_scopes;
  std::map<std::string, ScopeLists> global_scopes;  // by plugin name
  bool has_app_acl = false;  // whether the program's own commands are looked up
};

struct CommandCaller {
  std::string window_label;
  std::string webview_label;
  bool local = true;
};

// What a granted command receives: the command scopes of all matching grants and the
// plugin's global scope.
struct ResolvedScope {
  ScopeLists command;
  ScopeLists global;
};

CommandAllowList build_command_allow_list();

// Decides a "plugin:…" call: the resolved scope, or the refusal text.
Result<ResolvedScope> resolve_command(const CommandAllowList& list, std::string_view key,
                                      const CommandCaller& caller);

// Glob matching as the scopes use it: "*" and "**" match any run of characters
// ("/" included), "?" one character.
bool glob_match(std::string_view pattern, std::string_view text);

// A target is allowed when some allow entry's `field` pattern matches it and no deny
// entry's does; command and global scopes count together.
bool scope_allows(const ResolvedScope& scope, std::string_view field, std::string_view target);

std::string acl_refusal_text(std::string_view key);

}  // namespace qv
