// The page's permission sets: which plugin commands window "main" may call, with
// which scopes, and the refusals.
#include "command_allow_list.h"

#include <gtest/gtest.h>

namespace {

// Built once on first use and shared by every test that only reads it; the test that changes a
// list builds its own.
const qv::CommandAllowList& list() {
  static const qv::CommandAllowList l = qv::build_command_allow_list();
  return l;
}

// The caller for the page's own window. The cases below swap its first two fields for another
// label, or its third for false, and each such change is refused.
const qv::CommandCaller kMain{"main", "main", true};

TEST(CommandAllowList, DecisionTable) {
  struct Case {
    const char* key;
    qv::CommandCaller caller;
    bool allowed;
  };
  const Case cases[] = {
      // What the page calls.
      {"plugin:dialog|open", kMain, true},
      {"plugin:dialog|save", kMain, true},
      {"plugin:dialog|ask", kMain, true},
      {"plugin:dialog|message", kMain, true},
      {"plugin:fs|write_file", kMain, true},
      {"plugin:opener|open_path", kMain, true},
      {"plugin:opener|open_url", kMain, true},
      {"plugin:app|version", kMain, true},
      {"plugin:updater|check", kMain, true},
      {"plugin:updater|download_and_install", kMain, true},
      {"plugin:process|exit", kMain, true},
      {"plugin:process|restart", kMain, true},
      {"plugin:event|listen", kMain, true},
      {"plugin:event|unlisten", kMain, true},
      // Granted by the default sets though unused.
      {"plugin:os|platform", kMain, true},
      {"plugin:os|locale", kMain, true},
      {"plugin:fs|mkdir", kMain, true},
      {"plugin:fs|read_text_file_lines_next", kMain, true},
      {"plugin:opener|reveal_item_in_dir", kMain, true},
      {"plugin:window|internal_toggle_maximize", kMain, true},
      {"plugin:menu|set_as_windows_menu_for_nsapp", kMain, true},
      {"plugin:tray|set_temp_dir_path", kMain, true},
      {"plugin:resources|close", kMain, true},
      // Not granted.
      {"plugin:os|hostname", kMain, false},
      {"plugin:window|set_title", kMain, false},
      {"plugin:window|set_size", kMain, false},
      {"plugin:window|set_position", kMain, false},
      {"plugin:window|close", kMain, false},
      {"plugin:shell|execute", kMain, false},
      {"plugin:fs|write_file ", kMain, false},
      {"plugin:Dialog|open", kMain, false},
      // Another window, or content that is not the program's own.
      {"plugin:dialog|open", {"other", "other", true}, false},
      {"plugin:app|version", {"main-2", "main-2", true}, false},
      {"plugin:dialog|open", {"main", "main", false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " from " + c.caller.window_label);
    qv::Result<qv::ResolvedScope> r = qv::resolve_command(list(), c.key, c.caller);
    // has_value() is the verdict, and a refused command must also carry the exact message built
    // from its key.
    EXPECT_EQ(r.has_value(), c.allowed);
    if (!c.allowed) {
      // The key is quoted verbatim. The trailing-space and "Dialog" variants are refused, which
      // shows that lookup is exact and case-sensitive.
      EXPECT_EQ(r.error, std::string("Command ") + c.key + " not allowed by ACL");
    }
  }
}

TEST(CommandAllowList, ProgramCommandsAreNotInTheListAndNeverLookedUp) {
  // These checks read the table's fields directly instead of going through resolve_command.
  EXPECT_FALSE(list().has_app_acl);
  EXPECT_EQ(list().allowed_commands.count("analyze_folder"), 0u);
  EXPECT_TRUE(list().denied_commands.empty());
  // mkdir and open_url each have two grants, so a command can appear in more than one grant.
  EXPECT_EQ(list().allowed_commands.at("plugin:fs|mkdir").size(), 2u);
  EXPECT_EQ(list().allowed_commands.at("plugin:opener|open_url").size(), 2u);
}

TEST(CommandAllowList, OpenUrlAllowsOnlyMailTelHttpAndHttps) {
  // The scope for open_url is resolved once, and each URL is then checked against it.
  auto scope = qv::resolve_command(list(), "plugin:opener|open_url", kMain);
  ASSERT_TRUE(scope.has_value());
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.com/", true},
      {"https://example.com/a/b?c=d#e", true},
      {"http://example.com/download", true},
      {"mailto:support@example.com", true},
      {"tel:+861012345678", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/", false},
      {"quorvane://localhost/", false},
      {"HTTPS://example.com/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(qv::scope_allows(*scope, "url", c.url), c.allowed);
  }
}

TEST(CommandAllowList, OpenPathAdmitsEveryPathAndFileSystemHasNoScope) {
  auto open_path = qv::resolve_command(list(), "plugin:opener|open_path", kMain);
  ASSERT_TRUE(open_path.has_value());
  // Any absolute path passes, including one with non-ASCII names.
  EXPECT_TRUE(qv::scope_allows(*open_path, "path", "/home/user/发票/a.pdf"));
  EXPECT_TRUE(qv::scope_allows(*open_path, "path", "/a.pdf"));

  auto write = qv::resolve_command(list(), "plugin:fs|write_file", kMain);
  ASSERT_TRUE(write.has_value());
  // write_file resolves with empty allow lists in both the command and the global scope. With
  // nothing to allow it, scope_allows refuses the path even though the command itself is allowed.
  EXPECT_TRUE(write->command.allow.empty());
  EXPECT_TRUE(write->global.allow.empty());
  EXPECT_FALSE(qv::scope_allows(*write, "path", "/tmp/export.xlsx"));
}

TEST(CommandAllowList, ADeniedGrantWinsOverAnAllowedOne) {
  // A fresh list, so the deny grant added here cannot leak into the shared one from list().
  qv::CommandAllowList l = qv::build_command_allow_list();
  l.denied_commands["plugin:dialog|open"].push_back(qv::CommandGrant{true, {"main"}, {}, std::nullopt});
  // The deny grant refuses dialog|open even though the default sets allow it. dialog|save has no
  // deny entry and still passes.
  EXPECT_FALSE(qv::resolve_command(l, "plugin:dialog|open", kMain).has_value());
  EXPECT_TRUE(qv::resolve_command(l, "plugin:dialog|save", kMain).has_value());
}

TEST(CommandAllowList, DenyEntriesOfAScopeWin) {
  qv::ResolvedScope scope;
  scope.global.allow = {nlohmann::json{{"url", "https://*"}}};
  scope.command.deny = {nlohmann::json{{"url", "https://evil.example/*"}}};
  EXPECT_TRUE(qv::scope_allows(scope, "url", "https://good.example/x"));
  EXPECT_FALSE(qv::scope_allows(scope, "url", "https://evil.example/x"));
}

TEST(GlobMatch, Patterns) {
  EXPECT_TRUE(qv::glob_match("main", "main"));
  EXPECT_FALSE(qv::glob_match("main", "mainx"));
  EXPECT_TRUE(qv::glob_match("**/*", "/a/b/c.pdf"));
  EXPECT_TRUE(qv::glob_match("**/*", "c.pdf"));
  EXPECT_TRUE(qv::glob_match("a?c", "abc"));
  // "?" takes exactly one character, so "ac" is one short.
  EXPECT_FALSE(qv::glob_match("a?c", "ac"));
  // "**" crosses "/" separators.
  EXPECT_TRUE(qv::glob_match("https://**", "https://x/y/z"));
}

}  // namespace
