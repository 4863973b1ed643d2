// The plugins' own rules, called the way the command channel calls them after the
// permission check: file writes only to paths the save dialog returned, URL and path
// scopes of the opener, event subscriptions and the program's identity.
#include "plugins.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>
#include <iterator>

#include "app_runtime.h"
#include "minisign_verify.h"
#include "pdf_fixture.h"

namespace {

struct Answer {
  bool answered = false;
  bool ok = false;
  std::string text;
};

// Runs one plugin command and captures its answer (the commands tested here answer
// before they return).
Answer call(qv::AppRuntime& runtime, const qv::Plugin& plugin, const std::string& command, nlohmann::json args) {
  auto answer = std::make_shared<Answer>();
  qv::Responder responder;
  responder.resolve = [answer](std::string json) { *answer = {true, true, std::move(json)}; };
  responder.reject = [answer](std::string error) { *answer = {true, false, std::move(error)}; };
  std::string key = "plugin:" + plugin.name + "|" + command;
  auto scope = qv::resolve_command(runtime.context.allow_list, key, {"main", "main", true});
  EXPECT_TRUE(scope.has_value()) << key;
  plugin.handle(runtime, qv::PluginCall{command, std::move(args), "main", scope ? *scope : qv::ResolvedScope{}, responder});
  return *answer;
}

// A runtime with the program's permission sets.
struct Runtime : qv::AppRuntime {
  Runtime() { context.allow_list = qv::build_command_allow_list(); }
};

std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FsPlugin, WritesOnlyToAPathTheSaveDialogReturned) {
  fixture::TempDir dir;
  Runtime runtime;
  qv::Plugin fs = qv::make_fs_plugin();
  std::string target = (dir / "发票明细.xlsx").string();

  Answer refused = call(runtime, fs, "write_file", {{"path", target}, {"data", "UEsDBA=="}});
  ASSERT_TRUE(refused.answered);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text.rfind("forbidden path: " + target, 0), 0u) << refused.text;
  EXPECT_FALSE(std::filesystem::exists(target));

  runtime.admitted_paths.admit(target);  // what the save dialog does with its answer
  Answer written = call(runtime, fs, "write_file", {{"path", target}, {"data", "UEsDBA=="}});
  EXPECT_TRUE(written.ok) << written.text;
  EXPECT_EQ(read_all(target), std::string("PK\x03\x04", 4));

  // Only that file: its neighbour and a path that merely leads back to it through
  // another folder name are refused; a lexically equal spelling is the same file.
  EXPECT_FALSE(call(runtime, fs, "write_file", {{"path", (dir / "other.xlsx").string()}, {"data", ""}}).ok);
  // Through a link to another folder, "link/.." is that folder's parent, not `dir`.
  std::filesystem::create_directories(dir.path / "outside" / "inner");
  std::filesystem::create_directory_symlink(dir.path / "outside" / "inner", dir.path / "link");
  std::string via_link = (dir.path / "link" / ".." / "发票明细.xlsx").string();
  Answer escaped = call(runtime, fs, "write_file", {{"path", via_link}, {"data", ""}});
  EXPECT_FALSE(escaped.ok);
  EXPECT_EQ(escaped.text.rfind("forbidden path: ", 0), 0u) << escaped.text;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "outside" / "发票明细.xlsx"));
  EXPECT_TRUE(call(runtime, fs, "write_file", {{"path", (dir.path / "." / "发票明细.xlsx").string()}, {"data", ""}}).ok);
  EXPECT_FALSE(call(runtime, fs, "read_file", {{"path", (dir / "other.xlsx").string()}}).ok);
}

TEST(DialogPlugin, ChosenPathsReachThePageAsJsonEvenWhenNotUtf8) {
  struct Case {
    std::vector<std::string> paths;
    bool many;
    const char* json;
  };
  const Case cases[] = {
      {{}, false, "null"},
      {{}, true, "null"},
      {{"/home/u/发票"}, false, "\"/home/u/发票\""},
      {{"/a.pdf", "/b.pdf"}, true, "[\"/a.pdf\",\"/b.pdf\"]"},
      // A folder unpacked with GBK names ("发票"): not UTF-8 but for the last two bytes.
      {{"/home/u/\xb7\xa2\xc6\xb1"}, false, "\"/home/u/\xEF\xBF\xBD\xEF\xBF\xBD\xC6\xB1\""},
      {{"/ok.pdf", "/\xff.pdf"}, true, "[\"/ok.pdf\",\"/\xEF\xBF\xBD.pdf\"]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(qv::dialog_paths_json(c.paths, c.many), c.json);
  }
}

TEST(DialogPlugin, AScriptedTestRunAnswersFromTheQueueAndLogsWhatWasAsked) {
  fixture::TempDir dir;
  Runtime runtime;
  runtime.dialog_script = qv::DialogScript{dir / "answers.jsonl"};
  {
    std::ofstream queue(runtime.dialog_script->answers);
    queue << "\"/home/u/发票\"\n[\"/a.pdf\",\"/b.pdf\"]\nnull\n\n\"" << (dir / "导出.xlsx").string() << "\"\ntrue\nfalse\n";
  }
  qv::Plugin dialog = qv::make_dialog_plugin();
  nlohmann::json folder_args = {{"options", {{"directory", true}, {"multiple", false}, {"title", "选择发票文件夹"}}}};
  nlohmann::json files_args = {{"options", {{"multiple", true}}}};
  EXPECT_EQ(call(runtime, dialog, "open", folder_args).text, "\"/home/u/发票\"");
  EXPECT_EQ(call(runtime, dialog, "open", files_args).text, "[\"/a.pdf\",\"/b.pdf\"]");
  EXPECT_EQ(call(runtime, dialog, "open", files_args).text, "null");  // the person cancelled

  // A scripted save admits its path for writing, as the real dialog does.
  std::string target = (dir / "导出.xlsx").string();
  Answer saved = call(runtime, dialog, "save", {{"options", {{"defaultPath", "x.xlsx"}}}});
  EXPECT_EQ(saved.text, nlohmann::json(target).dump());
  EXPECT_TRUE(call(runtime, qv::make_fs_plugin(), "write_file", {{"path", target}, {"data", "UEsDBA=="}}).ok);

  // A message box takes no answer; questions take true and false.
  nlohmann::json ask = {{"message", "确定要删除这条记录吗？"}, {"title", "确认删除"}, {"kind", "warning"}};
  EXPECT_EQ(call(runtime, dialog, "message", {{"message", "无法打开文件"}, {"kind", "error"}}).text, "null");
  EXPECT_EQ(call(runtime, dialog, "ask", ask).text, "true");
  EXPECT_EQ(call(runtime, dialog, "ask", ask).text, "false");
  // An empty queue cancels instead of opening a window nobody can answer.
  EXPECT_EQ(call(runtime, dialog, "ask", ask).text, "false");
  EXPECT_EQ(call(runtime, dialog, "open", folder_args).text, "null");

  std::ifstream log(runtime.dialog_script->log());
  std::vector<nlohmann::json> asked;
  for (std::string line; std::getline(log, line);) asked.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(asked.size(), 9u);
  EXPECT_EQ(asked[0], nlohmann::json({{"dialog", "open"}, {"args", folder_args}}));
  EXPECT_EQ(asked[4]["dialog"], "message");
  EXPECT_EQ(asked[5], nlohmann::json({{"dialog", "ask"}, {"args", ask}}));
}

TEST(FsPlugin, AWriteThatFailsIsReported) {
  fixture::TempDir dir;
  Runtime runtime;
  std::string target = (dir / "missing-folder" / "a.xlsx").string();
  runtime.admitted_paths.admit(target);
  Answer failed = call(runtime, qv::make_fs_plugin(), "write_file", {{"path", target}, {"data", "AA=="}});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.text.rfind("failed to write " + target, 0), 0u) << failed.text;
}

TEST(OpenerPlugin, RefusesUrlsAndArgumentsOutsideItsScopeBeforeOpeningAnything) {
  Runtime runtime;
  qv::Plugin opener = qv::make_opener_plugin();
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "smb://server/share", "quorvane://localhost/"}) {
    SCOPED_TRACE(url);
    Answer a = call(runtime, opener, "open_url", {{"url", url}});
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.text, std::string("Not allowed to open url ") + url);
  }
  // An empty path is inside the "**/*" scope but names no file: refused, not a crash.
  Answer empty_path = call(runtime, opener, "open_path", {{"path", ""}});
  EXPECT_TRUE(empty_path.answered);
  EXPECT_FALSE(empty_path.ok);
  Answer no_url = call(runtime, opener, "open_url", nlohmann::json::object());
  EXPECT_FALSE(no_url.ok);
  EXPECT_NE(no_url.text.find("invalid args `url` for command `plugin:opener|open_url`"), std::string::npos);
  EXPECT_NE(opener.page_script.find("plugin:opener|open_url"), std::string::npos);
}

TEST(EventPlugin, ListenAndUnlistenKeepTheWindowsSubscriptions) {
  Runtime runtime;
  qv::Plugin events = qv::make_event_plugin();
  Answer first = call(runtime, events, "listen", {{"event", "analysis-progress"}, {"handler", 11}});
  Answer second = call(runtime, events, "listen", {{"event", "quorvane://drag-drop"}, {"handler", 12}});
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_NE(first.text, second.text);
  ASSERT_EQ(runtime.listeners.size(), 2u);
  EXPECT_EQ(runtime.listeners[0].handler, 11u);

  EXPECT_TRUE(call(runtime, events, "unlisten", {{"event", "analysis-progress"}, {"eventId", std::stoull(first.text)}}).ok);
  ASSERT_EQ(runtime.listeners.size(), 1u);
  EXPECT_EQ(runtime.listeners[0].event, "quorvane://drag-drop");

  qv::drop_window_listeners(runtime, "main");  // the page was replaced
  EXPECT_TRUE(runtime.listeners.empty());
  EXPECT_FALSE(call(runtime, events, "listen", {{"event", "no spaces"}, {"handler", 1}}).ok);
}

// An event reaches the subscribers of its name in the windows its target names, and
// no other window's.
TEST(EventPlugin, AnEventReachesOnlyTheWindowsItsTargetNames) {
  using Reach = qv::EventTarget::Reach;
  const std::vector<qv::EventListener> listeners = {
      {"main", "ping", 1, 11}, {"other", "ping", 2, 21}, {"main", "pong", 3, 12}, {"main", "ping", 4, 13}};
  struct Case {
    qv::EventTarget target;
    std::vector<std::uint64_t> handlers;
  };
  for (const Case& c : std::vector<Case>{{{Reach::AllWindows, ""}, {11, 21, 13}},
                                         {{Reach::OneLabel, "main"}, {11, 13}},
                                         {{Reach::OneLabel, "other"}, {21}},
                                         {{Reach::OneLabel, "elsewhere"}, {}},
                                         {{Reach::NoWindow, ""}, {}}}) {
    std::vector<std::uint64_t> handlers;
    for (const qv::EventListener& l : qv::event_recipients(listeners, "ping", c.target)) handlers.push_back(l.handler);
    EXPECT_EQ(handlers, c.handlers) << static_cast<int>(c.target.reach) << " " << c.target.label;
  }
  // emit_to answers once its target is understood and refuses one it cannot read.
  Runtime runtime;
  qv::Plugin events = qv::make_event_plugin();
  EXPECT_TRUE(call(runtime, events, "emit_to", {{"event", "ping"}, {"target", {{"kind", "Window"}, {"label", "main"}}}}).ok);
  Answer no_target = call(runtime, events, "emit_to", {{"event", "ping"}});
  EXPECT_FALSE(no_target.ok);
  EXPECT_NE(no_target.text.find("invalid args `target` for command `plugin:event|emit_to`"), std::string::npos) << no_target.text;
}

TEST(AppAndOsPlugins, VersionPlatformAndThePagesGlobal) {
  Runtime runtime;
  EXPECT_EQ(call(runtime, qv::make_app_plugin(), "version", {}).text, "\"1.6.3\"");
  EXPECT_EQ(call(runtime, qv::make_os_plugin(), "platform", {}).text, "\"linux\"");
  EXPECT_EQ(qv::make_os_plugin().page_script, qv::os_page_script("linux"));
  EXPECT_NE(qv::os_page_script("linux").find("__QUORVANE_OS__"), std::string::npos);
}

TEST(UpdaterPlugin, RefusesSettingsWithAnEndpointThatIsNotHttps) {
  const char* insecure = "The configured updater endpoint must use a secure protocol like `https`.";
  for (const char* endpoint : {"http://releases.talmek.cn/quorvane/latest.json", "ftp://x/latest.json", "latest.json",
                               "https:/no-host"}) {
    Runtime runtime;
    runtime.context.config.updater.endpoints = {"https://releases.talmek.cn/quorvane/latest.json", endpoint};
    auto plugin = qv::make_updater_plugin(runtime);
    ASSERT_FALSE(plugin.has_value()) << endpoint;
    EXPECT_EQ(plugin.error, insecure);
  }
  Runtime runtime;
  runtime.context.config.updater.endpoints = {"HTTPS://releases.talmek.cn/quorvane/latest.json"};
  EXPECT_TRUE(qv::make_updater_plugin(runtime).has_value());

  // A test run's settings file obeys the same rule.
  fixture::TempDir dir;
  std::ofstream(dir / "plain.json") << R"({"endpoints": ["http://127.0.0.1:1/latest.json"], "pubkey": "", "caFile": "/x"})";
  runtime.updater_test_settings = dir / "plain.json";
  auto plain = qv::make_updater_plugin(runtime);
  ASSERT_FALSE(plain.has_value());
  EXPECT_EQ(plain.error, insecure);
  runtime.updater_test_settings = dir / "missing.json";
  EXPECT_FALSE(qv::make_updater_plugin(runtime).has_value());
}

TEST(UpdaterPlugin, DownloadsOnlyAFoundUpdateAndNeverInstallsPageBytes) {
  Runtime runtime;
  runtime.context.config.updater.endpoints = {"https://releases.talmek.cn/quorvane/latest.json"};
  auto plugin = qv::make_updater_plugin(runtime);
  ASSERT_TRUE(plugin.has_value()) << plugin.error;
  Answer unknown = call(runtime, *plugin, "download_and_install", {{"rid", 41}, {"onEvent", 3}});
  EXPECT_EQ(unknown.text, "resource id 41 is invalid");
  Answer no_channel = call(runtime, *plugin, "download_and_install", {{"rid", 41}});
  EXPECT_FALSE(no_channel.ok);
  EXPECT_NE(no_channel.text.find("onEvent"), std::string::npos) << no_channel.text;
  for (const char* separate : {"download", "install"}) {
    Answer a = call(runtime, *plugin, separate, {{"rid", 1}, {"bytes", "AAAA"}});
    EXPECT_EQ(a.text, qv::unsupported_command_text("updater", separate));
  }
  // A closed handle is gone for the page.
  qv::Plugin resources = qv::make_resources_plugin();
  std::uint32_t rid = runtime.resources.add(std::make_shared<const std::string>("found"));
  EXPECT_TRUE(runtime.resources.get<std::string>(rid));
  EXPECT_FALSE(runtime.resources.get<int>(rid)) << "a handle names a value of one type";
  EXPECT_TRUE(call(runtime, resources, "close", {{"rid", rid}}).ok);
  EXPECT_FALSE(runtime.resources.get<std::string>(rid));
}

// The version lives in the build (package and bundle names) and in the program's
// configuration (what the page shows, what the update check compares): a release that
// raises one and not the other would offer itself as its own update.
TEST(AppConfig, TheProgramCarriesTheVersionItIsPackagedAs) {
  qv::AppContext context = qv::build_app_context({});
  EXPECT_EQ(context.config.version, QV_PROJECT_VERSION);
  const qv::SemanticVersion& parsed = context.package_version;
  EXPECT_EQ(std::to_string(parsed.major) + "." + std::to_string(parsed.minor) + "." + std::to_string(parsed.patch),
            QV_PROJECT_VERSION);
}

TEST(AppConfig, UpdatesComeFromOurServerSignedByTheReleaseKey) {
  qv::AppContext context = qv::build_app_context({});
  const qv::UpdaterSettings& updater = context.config.updater;
  ASSERT_EQ(updater.endpoints.size(), 1u);
  EXPECT_EQ(updater.endpoints[0].rfind("https://", 0), 0u);
  EXPECT_TRUE(updater.endpoints[0].ends_with("/latest.json"));
  EXPECT_EQ(updater.pubkey.size(), 152u);
  auto file = qv::updater::decode_base64_text(updater.pubkey);
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(qv::updater::decode_minisign_public_key(*file).has_value());
  EXPECT_EQ(updater.windows_install_mode, "passive");
}

}  // namespace
