/*
 * Builds the fixed command allow list and decides calls against it. The builder grants each listed
 * plugin command to local content in the "main" window, adds scoped grants for opener paths and
 * URLs, and sets global scopes per plugin. resolve_command checks denials first, then merges the
 * command scopes of every matching allowed grant and attaches the plugin's global scope.
 * scope_allows then tests a target against that result with glob_match, letting deny win over
 * allow.
 */
#include "command_allow_list.h"

#include <initializer_list>

namespace qv {

namespace {

struct PluginGrants {
  const char* plugin;
  std::initializer_list<const char*> commands;
};

// The core plugins' default sets, granted together, and the plugins' own sets.
const PluginGrants kGrantedCommands[] = {
    {"app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "version", "shell_version"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
              "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
              "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
              "set_text", "text"}},
    {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"resources", {"close"}},
    {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
              "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window", {"available_monitors", "current_monitor", "cursor_position", "get_all_windows", "inner_position",
                "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated",
                "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
                "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size",
                "primary_monitor", "scale_factor", "theme", "title"}},
    {"dialog", {"ask", "confirm", "message", "open", "save"}},
    // The file system's default set, then its permission for every write command
    // (which grants mkdir a second time).
    {"fs", {"mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next",
            "exists"}},
    {"fs", {"mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file",
            "write_text_file"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"os", {"arch", "exe_extension", "family", "locale", "os_type", "platform", "version"}},
    {"process", {"exit", "restart"}},
    {"updater", {"check", "download", "install", "download_and_install"}},
};

// Keys into command_scopes; only their being distinct matters.
constexpr int kOpenPathScope = 1;
constexpr int kOpenUrlScope = 2;

CommandGrant main_window_grant(std::optional<int> scope = std::nullopt) {
  // The pattern "main" has no wildcards, so only the window labelled exactly "main" matches. No
  // webview patterns are set.
  return CommandGrant{true, {"main"}, {}, scope};
}

bool grant_matches(const CommandGrant& grant, const CommandCaller& caller) {
  // local has to be equal; after that, one window label match or one webview label match is
  // enough.
  if (grant.local != caller.local) return false;
  for (const std::string& p : grant.window_patterns) {
    if (glob_match(p, caller.window_label)) return true;
  }
  for (const std::string& p : grant.webview_patterns) {
    if (glob_match(p, caller.webview_label)) return true;
  }
  return false;
}

// An entry without the field, or with a non-string value, never matches.
bool any_matches(const std::vector<nlohmann::json>& entries, std::string_view field, std::string_view target) {
  for (const nlohmann::json& entry : entries) {
    auto it = entry.find(std::string(field));
    if (it != entry.end() && it->is_string() && glob_match(it->get<std::string>(), target)) return true;
  }
  return false;
}

bool glob_from(std::string_view p, std::string_view t) {
  while (!p.empty()) {
    if (p.front() == '*') {
      while (!p.empty() && p.front() == '*') p.remove_prefix(1);
      // "**/" may also stand for no folder at all.
      if (!p.empty() && p.front() == '/' && glob_from(p.substr(1), t)) return true;
      // i runs up to t.size() inclusive so that the stars may also take the whole rest of the
      // text.
      for (std::size_t i = 0; i <= t.size(); ++i) {
        if (glob_from(p, t.substr(i))) return true;
      }
      return false;
    }
    if (t.empty()) return false;
    if (p.front() != '?' && p.front() != t.front()) return false;
    p.remove_prefix(1);
    t.remove_prefix(1);
  }
  // Once the pattern is used up, it matches only if the text is used up too.
  return t.empty();
}

}  // namespace

CommandAllowList build_command_allow_list() {
  CommandAllowList list;
  for (const PluginGrants& group : kGrantedCommands) {
    for (const char* command : group.commands) {
      std::string key = std::string("plugin:") + group.plugin + "|" + command;
      // The key is "plugin:<plugin>|<command>". operator[] creates the entry, so a command listed
      // twice, such as fs mkdir, gets two identical grants.
      list.allowed_commands[key].push_back(main_window_grant());
    }
  }
  // open_url now has two grants, the unscoped one from the table and this scoped one.
  // resolve_command collects scopes from every grant that matches.
  list.allowed_commands["plugin:opener|open_path"].push_back(main_window_grant(kOpenPathScope));
  list.allowed_commands["plugin:opener|open_url"].push_back(main_window_grant(kOpenUrlScope));

  list.command_scopes[kOpenPathScope] = ScopeLists{{nlohmann::json{{"path", "**/*"}}}, {}};
  list.command_scopes[kOpenUrlScope] = ScopeLists{{nlohmann::json{{"url", "https://**"}}}, {}};

  // No allow entries, so the fs global scope alone allows nothing.
  list.global_scopes["fs"] = ScopeLists{};
  list.global_scopes["opener"] = ScopeLists{{nlohmann::json{{"url", "mailto:*"}}, nlohmann::json{{"url", "tel:*"}},
                                             nlohmann::json{{"url", "http://*"}}, nlohmann::json{{"url", "https://*"}}},
                                            {}};
  list.has_app_acl = false;
  return list;
}

std::string acl_refusal_text(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

Result<ResolvedScope> resolve_command(const CommandAllowList& list, std::string_view key, const CommandCaller& caller) {
  std::string k(key);
  // A matching deny grant refuses the call even when an allow grant would also match.
  if (auto denied = list.denied_commands.find(k); denied != list.denied_commands.end()) {
    for (const CommandGrant& grant : denied->second) {
      if (grant_matches(grant, caller)) return Result<ResolvedScope>::fail(acl_refusal_text(key));
    }
  }
  auto allowed = list.allowed_commands.find(k);
  // An unknown key gets the same refusal text as a denied one.
  if (allowed == list.allowed_commands.end()) return Result<ResolvedScope>::fail(acl_refusal_text(key));

  ResolvedScope scope;
  bool matched = false;
  for (const CommandGrant& grant : allowed->second) {
    if (!grant_matches(grant, caller)) continue;
    matched = true;
    if (!grant.scope) continue;
    auto entry = list.command_scopes.find(*grant.scope);
    if (entry == list.command_scopes.end()) continue;
    scope.command.allow.insert(scope.command.allow.end(), entry->second.allow.begin(), entry->second.allow.end());
    scope.command.deny.insert(scope.command.deny.end(), entry->second.deny.begin(), entry->second.deny.end());
  }
  if (!matched) return Result<ResolvedScope>::fail(acl_refusal_text(key));

  // "plugin:opener|open_url" -> "opener"
  std::string_view plugin = key.substr(0, key.find('|'));
  // Example: "plugin:opener|open_url" becomes "plugin:opener" and then "opener". A key without "|"
  // is kept whole, since find returns npos.
  if (plugin.substr(0, 7) == "plugin:") plugin.remove_prefix(7);
  if (auto global = list.global_scopes.find(std::string(plugin)); global != list.global_scopes.end()) {
    // A plugin with no global entry leaves the global scope empty.
    scope.global = global->second;
  }
  return Result<ResolvedScope>::ok(std::move(scope));
}

bool glob_match(std::string_view pattern, std::string_view text) { return glob_from(pattern, text); }

bool scope_allows(const ResolvedScope& scope, std::string_view field, std::string_view target) {
  // A deny match in either the command scope or the global scope wins over any allow match.
  bool denied = any_matches(scope.command.deny, field, target) || any_matches(scope.global.deny, field, target);
  if (denied) return false;
  return any_matches(scope.command.allow, field, target) || any_matches(scope.global.allow, field, target);
}

}  // namespace qv
