// Decoding the page's argument objects of the plugin commands and of the command
// channel itself.
#include "plugin_args.h"

#include <gtest/gtest.h>

#include "app_runtime.h"
#include "command_bridge.h"
#include "launch_switches.h"

namespace {

using nlohmann::json;

TEST(DialogArgs, OpenOptionsAsThePageSendsThem) {
  // The nested "options" object carries the dialog settings as the page sends them.
  auto r = qv::decode_open_dialog_args(json::parse(R"({"options":{"title":"选择发票文件","multiple":true,
      "directory":false,"filters":[{"name":"发票文件","extensions":["pdf","zip","rar"]}]}})"));
  ASSERT_TRUE(r.has_value()) << r.error;
  EXPECT_EQ(r->title, "选择发票文件");
  EXPECT_TRUE(r->multiple);
  EXPECT_FALSE(r->directory);
  ASSERT_EQ(r->filters.size(), 1u);
  EXPECT_EQ(r->filters[0].name, "发票文件");
  EXPECT_EQ(r->filters[0].extensions, (std::vector<std::string>{"pdf", "zip", "rar"}));

  // With no "options" key, the dialog defaults to picking a single file and not a folder.
  auto defaults = qv::decode_open_dialog_args(json::object());
  ASSERT_TRUE(defaults.has_value());
  EXPECT_FALSE(defaults->directory);
  EXPECT_FALSE(defaults->multiple);
  // A null title does not make decoding fail.
  EXPECT_TRUE(qv::decode_open_dialog_args(json::parse(R"({"options":{"title":null}})")).has_value());
}

TEST(DialogArgs, WrongTypesNameTheKeyAndTheCommand) {
  // Each case has one wrong type: a string flag, a string where the filter list goes, a filter
  // without extensions, a non-string extension, and options that are not an object.
  const char* bad[] = {
      R"({"options":{"directory":"yes"}})",
      R"({"options":{"filters":"pdf"}})",
      R"({"options":{"filters":[{"name":"x"}]}})",
      R"({"options":{"filters":[{"name":"x","extensions":[1]}]}})",
      R"({"options":5})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    auto r = qv::decode_open_dialog_args(json::parse(text));
    ASSERT_FALSE(r.has_value());
    // rfind at position 0 checks that the message starts with this prefix, which names the key and
    // the command.
    EXPECT_EQ(r.error.rfind("invalid args `options` for command `plugin:dialog|open`: ", 0), 0u) << r.error;
  }
}

TEST(DialogArgs, SaveAndMessageArguments) {
  auto save = qv::decode_save_dialog_args(json::parse(
      R"({"options":{"defaultPath":"发票明细.xlsx","filters":[{"name":"Excel","extensions":["xlsx"]}]}})"));
  ASSERT_TRUE(save.has_value());
  // The page's "defaultPath" key ends up in default_path.
  EXPECT_EQ(save->default_path, "发票明细.xlsx");

  // The message decoder takes the command name as an argument, so one decoder serves both
  // plugin:dialog|ask and plugin:dialog|message.
  auto ask = qv::decode_message_dialog_args(json::parse(R"({"message":"确定删除？","title":"删除","kind":"warning"})"),
                                            "plugin:dialog|ask");
  ASSERT_TRUE(ask.has_value());
  EXPECT_EQ(ask->kind, qv::shell::MessageKind::Warning);
  EXPECT_EQ(ask->title, "删除");

  auto error = qv::decode_message_dialog_args(json::parse(R"({"message":"无法打开","kind":"error"})"), "plugin:dialog|message");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind, qv::shell::MessageKind::Error);

  auto missing = qv::decode_message_dialog_args(json::parse(R"({"title":"x"})"), "plugin:dialog|ask");
  ASSERT_FALSE(missing.has_value());
  // The error names the missing key.
  EXPECT_NE(missing.error.find("missing required key message"), std::string::npos);
  // An unknown kind is refused.
  EXPECT_FALSE(qv::decode_message_dialog_args(json::parse(R"({"message":"x","kind":"fatal"})"), "plugin:dialog|ask").has_value());
}

TEST(WriteFileArgs, BytesAsBase64OrAsAnArray) {
  auto b64 = qv::decode_write_file_args(json::parse(R"({"path":"/tmp/a.xlsx","data":"UEsDBA=="})"));
  ASSERT_TRUE(b64.has_value()) << b64.error;
  // Data may come as base64 text or as an array of byte values; both fill the same bytes field.
  EXPECT_EQ(b64->bytes, std::string("PK\x03\x04", 4));

  auto array = qv::decode_write_file_args(json::parse(R"({"path":"/tmp/a.xlsx","data":[80,75,0,255]})"));
  ASSERT_TRUE(array.has_value());
  // Array values 0 and 255 are the ends of the accepted range; 256, -1 and 1.5 are refused below.
  EXPECT_EQ(array->bytes, std::string("PK\x00\xff", 4));

  auto empty = qv::decode_write_file_args(json::parse(R"({"path":"/tmp/a","data":""})"));
  ASSERT_TRUE(empty.has_value());
  // Empty data is allowed and gives no bytes, but an empty path is refused.
  EXPECT_TRUE(empty->bytes.empty());

  const char* bad[] = {
      R"({"data":"UEsDBA=="})",                  // no path
      R"({"path":"","data":"UEsDBA=="})",        // empty path
      R"({"path":"/tmp/a"})",                    // no data
      R"({"path":"/tmp/a","data":"not base64!"})",
      R"({"path":"/tmp/a","data":[256]})",
      R"({"path":"/tmp/a","data":[-1]})",
      R"({"path":"/tmp/a","data":[1.5]})",
      R"({"path":"/tmp/a","data":{"0":1}})",
      R"({"path":7,"data":""})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    auto r = qv::decode_write_file_args(json::parse(text));
    ASSERT_FALSE(r.has_value());
    // Every failure names plugin:fs|write_file in its message.
    EXPECT_NE(r.error.find("for command `plugin:fs|write_file`"), std::string::npos) << r.error;
  }
}

TEST(Base64, DecodesWithAndWithoutPadding) {
  EXPECT_EQ(*qv::decode_base64("aGVsbG8="), "hello");
  // Padding is optional, and both forms give the same result.
  EXPECT_EQ(*qv::decode_base64("aGVsbG8"), "hello");
  EXPECT_EQ(*qv::decode_base64("5Y+R56Wo"), "发票");
  // One character carries only six bits, not enough for a byte, so it is refused.
  EXPECT_FALSE(qv::decode_base64("a").has_value());
  // "-" and "_" are outside the alphabet this decoder accepts.
  EXPECT_FALSE(qv::decode_base64("a-b_").has_value());
}

TEST(ProcessArgs, ExitCode) {
  EXPECT_EQ(*qv::decode_exit_code_args(json::parse(R"({"code":0})")), 0);
  EXPECT_EQ(*qv::decode_exit_code_args(json::parse(R"({"code":-3})")), -3);
  // A missing code means 0.
  EXPECT_EQ(*qv::decode_exit_code_args(json::object()), 0);
  EXPECT_FALSE(qv::decode_exit_code_args(json::parse(R"({"code":"0"})")).has_value());
  // 4294967296 is 2^32 and is refused, while -3 passes, so the code is a signed value with a
  // bounded range.
  EXPECT_FALSE(qv::decode_exit_code_args(json::parse(R"({"code":4294967296})")).has_value());
}

TEST(EventArgs, ListenAndUnlisten) {
  auto listen = qv::decode_listen_args(json::parse(R"({"event":"analysis-progress","target":{"kind":"Any"},"handler":7})"));
  ASSERT_TRUE(listen.has_value()) << listen.error;
  EXPECT_EQ(listen->event, "analysis-progress");
  // The handler arrives as a plain JSON number.
  EXPECT_EQ(listen->handler, 7u);
  // Event names may contain ":" and "/" but not spaces. A handler of -1 and a missing event are
  // both refused.
  EXPECT_TRUE(qv::decode_listen_args(json::parse(R"({"event":"quorvane://drag-drop","handler":1})")).has_value());
  EXPECT_FALSE(qv::decode_listen_args(json::parse(R"({"event":"bad name","handler":1})")).has_value());
  EXPECT_FALSE(qv::decode_listen_args(json::parse(R"({"event":"x","handler":-1})")).has_value());
  EXPECT_FALSE(qv::decode_listen_args(json::parse(R"({"handler":1})")).has_value());

  // Unlisten needs an eventId; without one, decoding fails.
  auto unlisten = qv::decode_unlisten_args(json::parse(R"({"event":"analysis-progress","eventId":3})"));
  ASSERT_TRUE(unlisten.has_value());
  EXPECT_EQ(unlisten->event_id, 3u);
  EXPECT_FALSE(qv::decode_unlisten_args(json::parse(R"({"event":"analysis-progress"})")).has_value());
}

// emit_to: the target as the page's bridge sends it. Every kind that names a label
// reaches the windows of that label; "Any" every window, "App" none of them.
TEST(EventArgs, EmitToTargets) {
  using Reach = qv::EventTarget::Reach;
  struct Case {
    const char* target;
    Reach reach;
    std::string label;
  };
  for (const Case& c : std::vector<Case>{{R"({"kind":"Any"})", Reach::AllWindows, ""},
                                         {R"({"kind":"App"})", Reach::NoWindow, ""},
                                         {R"({"kind":"AnyLabel","label":"main"})", Reach::OneLabel, "main"},
                                         {R"({"kind":"Window","label":"other"})", Reach::OneLabel, "other"},
                                         {R"({"kind":"Webview","label":"main"})", Reach::OneLabel, "main"},
                                         {R"({"kind":"WebviewWindow","label":"x"})", Reach::OneLabel, "x"}}) {
    // Each target object is spliced into the same emit_to message, right after "target":.
    auto args = qv::decode_emit_to_args(json::parse(std::string(R"({"event":"ping","payload":1,"target":)") + c.target + "}"));
    ASSERT_TRUE(args.has_value()) << c.target << ": " << args.error;
    EXPECT_EQ(args->event, "ping");
    EXPECT_EQ(args->target.reach, c.reach) << c.target;
    EXPECT_EQ(args->target.label, c.label) << c.target;
  }
  // Refused: no target, a string target, a target without a kind, a label kind with no label or
  // with a number label, an unknown kind, a bad event name, and no event.
  for (const char* bad : {R"({"event":"ping"})", R"({"event":"ping","target":"main"})",
                          R"({"event":"ping","target":{"label":"main"}})", R"({"event":"ping","target":{"kind":"Window"}})",
                          R"({"event":"ping","target":{"kind":"Window","label":3}})",
                          R"({"event":"ping","target":{"kind":"Everywhere"}})",
                          R"({"event":"bad name","target":{"kind":"Any"}})", R"({"target":{"kind":"Any"}})"}) {
    auto args = qv::decode_emit_to_args(json::parse(bad));
    ASSERT_FALSE(args.has_value()) << bad;
    // Every error starts with "invalid args `" and names the emit_to command.
    EXPECT_EQ(args.error.rfind("invalid args `", 0), 0u) << args.error;
    EXPECT_NE(args.error.find("for command `plugin:event|emit_to`"), std::string::npos) << args.error;
  }
}

TEST(BridgeMessage, DecodesNameAndArgumentObject) {
  auto m = qv::decode_bridge_message(R"({"cmd":"analyze_folder","args":{"folderPath":"/a"}})");
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->cmd, "analyze_folder");
  EXPECT_EQ(m->args["folderPath"], "/a");
  auto no_args = qv::decode_bridge_message(R"({"cmd":"get_changelog"})");
  ASSERT_TRUE(no_args.has_value());
  // A message without "args" gets an empty object rather than null.
  EXPECT_TRUE(no_args->args.is_object());
  // Refused: empty text, a non-object, broken JSON, a missing, empty or non-string cmd, and args
  // that are not an object.
  for (const char* bad : {"", "[]", "{", R"({"args":{}})", R"({"cmd":""})", R"({"cmd":1})", R"({"cmd":"x","args":[1]})"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(qv::decode_bridge_message(bad).has_value());
  }
}

TEST(BridgeMessage, RepliesCarryTheValueOrOnePlainText) {
  // The value text is inserted as raw JSON, not quoted as a string.
  EXPECT_EQ(qv::reply_ok_text("[1,2]"), R"({"ok":true,"value":[1,2]})");
  // Empty value text becomes null.
  EXPECT_EQ(qv::reply_ok_text(""), R"({"ok":true,"value":null})");
  // The error text, quotes included, is escaped into a JSON string and reads back unchanged.
  json err = json::parse(qv::reply_error_text("未找到PDF文件 \"x\""));
  EXPECT_EQ(err["ok"], false);
  EXPECT_EQ(err["error"], "未找到PDF文件 \"x\"");
  // Bytes that are not UTF-8 still give valid JSON.
  EXPECT_FALSE(json::parse(qv::reply_error_text("bad \xff byte"), nullptr, false).is_discarded());
}

TEST(BridgeMessage, EventDeliveryHandsThePayloadOverParsed) {
  qv::EventListener l{"main", "analysis-progress", 4, 9};
  // The expected script shows the listener's 4 sent as id and its 9 as runCallback's first
  // argument. The payload is written as an object literal, not a string, so the page receives it
  // already parsed.
  EXPECT_EQ(qv::event_delivery_script(l, R"({"current":1,"total":2})"),
            R"(window.__QUORVANE_INTERNALS__.runCallback(9, {event: "analysis-progress", id: 4, payload: {"current":1,"total":2}});)");
}

TEST(LaunchSwitches, OnlyTheTestSwitches) {
  auto none = qv::parse_launch_switches({});
  EXPECT_FALSE(none.automation);
  EXPECT_FALSE(none.data_dir.has_value());
  // Unknown switches such as "--other" are ignored.
  auto both = qv::parse_launch_switches({"--automation", "--data-dir=/tmp/qv-data", "--other"});
  EXPECT_TRUE(both.automation);
  ASSERT_TRUE(both.data_dir.has_value());
  EXPECT_EQ(*both.data_dir, std::filesystem::path("/tmp/qv-data"));
  // An empty --data-dir= value gives no directory.
  EXPECT_FALSE(qv::parse_launch_switches({"--data-dir="}).data_dir.has_value());
  // A relative directory is made absolute.
  EXPECT_TRUE(qv::parse_launch_switches({"--data-dir=rel"}).data_dir->is_absolute());
  // Scripted dialog answers exist only in an automated test run.
  EXPECT_FALSE(qv::parse_launch_switches({"--dialog-answers=/tmp/q"}).dialog_answers.has_value());
  // --automation may come after --dialog-answers, so the order of the switches does not matter.
  auto scripted = qv::parse_launch_switches({"--dialog-answers=/tmp/q", "--automation"});
  ASSERT_TRUE(scripted.dialog_answers.has_value());
  EXPECT_EQ(*scripted.dialog_answers, std::filesystem::path("/tmp/q"));
}

TEST(LaunchSwitches, UpdaterTestSettingsOnlyInAnAutomatedRun) {
  auto automated = qv::parse_launch_switches({"--automation"});
  auto normal = qv::parse_launch_switches({"--data-dir=/tmp/qv-data"});
  // The settings path is honoured only in an automated run.
  EXPECT_EQ(qv::updater_test_settings_file(automated, "/tmp/settings.json"), std::filesystem::path("/tmp/settings.json"));
  EXPECT_FALSE(qv::updater_test_settings_file(normal, "/tmp/settings.json").has_value());
  // An empty or unset value gives no file, even in an automated run.
  EXPECT_FALSE(qv::updater_test_settings_file(automated, "").has_value());
  EXPECT_FALSE(qv::updater_test_settings_file(automated, nullptr).has_value());
}

}  // namespace
