/*
 * Tests command dispatch end to end inside the process. Each test builds an AppHandle for a
 * resource folder, wraps a command name and JSON args into an Invocation whose responder fulfils a
 * promise, and reads the Answer from the matching future. dispatch_command's return value says
 * whether the name was recognised. The answer arrives either before dispatch returns, as for the
 * changelog, or later from another thread, as for counts and analyses. Each Answer records which
 * thread responded, so tests can tell inline work from background work.
 */
#include "dispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "pdf_fixture.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// What a responder delivered: ok is true for resolve and false for reject, and text is the
// payload. thread is the id of the thread that called the responder, compared with the test thread
// to see where the work ran.
struct Answer {
  bool ok = false;
  std::string text;
  std::thread::id thread;
};

// The promise is shared so the responder lambdas can outlive the Call. future is initialised from
// promise, which works only because promise is declared first and members initialise in
// declaration order. handled holds dispatch_command's return value.
struct Call {
  std::shared_ptr<std::promise<Answer>> promise = std::make_shared<std::promise<Answer>>();
  std::future<Answer> future = promise->get_future();
  bool handled = false;

  // Records a failure if nothing is ready within 120 seconds, but get() still blocks, so a command
  // that never answers hangs here rather than yielding an empty Answer.
  Answer wait() {
    EXPECT_EQ(future.wait_for(std::chrono::seconds(120)), std::future_status::ready);
    return future.get();
  }
};

qv::Invocation invocation(const std::string& command, json args, const std::shared_ptr<std::promise<Answer>>& p) {
  qv::Invocation inv;
  inv.command = command;
  inv.args = std::move(args);
  inv.window_label = "main";
  // Both responders set the same promise, and set_value can succeed only once per promise, so a
  // command must call exactly one of them, once.
  inv.responder.resolve = [p](std::string text) { p->set_value({true, std::move(text), std::this_thread::get_id()}); };
  inv.responder.reject = [p](std::string text) { p->set_value({false, std::move(text), std::this_thread::get_id()}); };
  return inv;
}

std::shared_ptr<const qv::AppHandle> app_in(const fs::path& resource_dir) {
  auto app = std::make_shared<qv::AppHandle>();
  app->resource_dir = resource_dir;
  // Events are discarded here; the concurrency test installs its own emit to count them.
  app->emit = [](const std::string&, const std::string&) {};
  return app;
}

Call call(const std::shared_ptr<const qv::AppHandle>& app, const std::string& command, json args) {
  Call c;
  // The responders hold their own copy of the promise pointer, so returning c by value keeps them
  // connected to c.future.
  c.handled = qv::dispatch_command(app, invocation(command, std::move(args), c.promise));
  return c;
}

TEST(Dispatcher, MatchesExactNamesOnly) {
  fixture::TempDir tmp;
  auto app = app_in(tmp.path);
  // Names that differ by case, padding, prefix, suffix or emptiness are not dispatched. handled is
  // false, and the zero-length wait shows that no responder ran.
  for (const char* name : {"Analyze_folder", "analyze_folder ", " analyze_folder", "analyze", "analyze_folders",
                           "get_Changelog", "count_pdfs_in_ZIP", ""}) {
    Call c = call(app, name, json::object());
    EXPECT_FALSE(c.handled) << name;
    EXPECT_EQ(c.future.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << name;
  }
  // The not-found text keeps the name exactly as given, case included.
  EXPECT_EQ(qv::command_not_found_text("Analyze_folder"), "command Analyze_folder not found");
}

TEST(Dispatcher, ArgumentErrorsNameKeyCommandAndCause) {
  fixture::TempDir tmp;
  auto app = app_in(tmp.path);
  const struct {
    const char* command;
    json args;
    const char* text;
  } cases[] = {
      {"analyze_zip", json::object(),
       "invalid args `zipPath` for command `analyze_zip`: command analyze_zip missing required key zipPath"},
      {"analyze_folder", {{"folderPath", nullptr}},
       "invalid args `folderPath` for command `analyze_folder`: invalid type: null, expected a string"},
      {"count_pdfs_in_folder", {{"folderPath", 5}},
       "invalid args `folderPath` for command `count_pdfs_in_folder`: invalid type: integer `5`, expected a string"},
      {"analyze_files", {{"filePaths", "/a.pdf"}},
       "invalid args `filePaths` for command `analyze_files`: invalid type: string \"/a.pdf\", expected a sequence"},
      {"analyze_files", {{"filePaths", json::array({"/a.pdf", 1})}},
       "invalid args `filePaths` for command `analyze_files`: invalid type: integer `1`, expected a string"},
      {"count_pdfs_in_rar", {{"zipPath", "/a.rar"}},
       "invalid args `rarPath` for command `count_pdfs_in_rar`: command count_pdfs_in_rar missing required key rarPath"},
      {"analyze_rar", json::array(),
       "invalid args `rarPath` for command `analyze_rar`: command analyze_rar missing required key rarPath"},
  };
  // Each case expects the form "invalid args `key` for command `name`: cause", where cause is a
  // missing-key message or a type message naming the JSON kind and value. The rar cases show keys
  // are matched by name: zipPath does not satisfy rarPath, and an args array instead of an object
  // reads as a missing key.
  for (const auto& c : cases) {
    Call k = call(app, c.command, c.args);
    // Bad arguments still count as handled; the error comes back through reject.
    EXPECT_TRUE(k.handled);
    const Answer a = k.wait();
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.text, c.text);
  }
}

TEST(Dispatcher, CommandsAnswerWithJsonOrTheirErrorText) {
  fixture::TempDir tmp;
  std::ofstream(tmp / "a.pdf") << "x";
  auto app = app_in(tmp.path);
  const Answer count = call(app, "count_pdfs_in_folder", {{"folderPath", tmp.path.string()}}).wait();
  EXPECT_TRUE(count.ok);
  // One .pdf gives the plain JSON number text "1".
  EXPECT_EQ(count.text, "1");
  // The count ran off the test thread.
  EXPECT_NE(count.thread, std::this_thread::get_id());
  const Answer missing = call(app, "analyze_folder", {{"folderPath", (tmp / "nope").string()}}).wait();
  // Failures reject with the command's own error text as is, not wrapped in JSON.
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.text, "无效的文件夹路径");
  const Answer empty = call(app, "analyze_files", {{"filePaths", json::array()}}).wait();
  EXPECT_EQ(empty.text, "未选择任何文件");
}

// get_changelog runs on the calling thread before dispatch_command returns, so a zero wait already
// sees ready. The "## [version] - date" heading, the "### category" line and the "- item" line
// become one entry with one section.
TEST(Dispatcher, ChangelogIsAnsweredBeforeDispatchReturns) {
  fixture::TempDir tmp;
  std::ofstream(tmp / "CHANGELOG.md") << "## [1.6.3] - 2024-05-01\n### Added\n- 支持拖拽\n";
  Call c = call(app_in(tmp.path), "get_changelog", json::object());
  EXPECT_TRUE(c.handled);
  ASSERT_EQ(c.future.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
  const Answer a = c.future.get();
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.thread, std::this_thread::get_id());
  EXPECT_EQ(a.text, R"([{"version":"1.6.3","date":"2024-05-01","sections":[{"category":"Added","items":["支持拖拽"]}]}])");

  // With no CHANGELOG.md in resource_dir, the rejection names the full path that was looked up.
  Call missing = call(app_in(tmp / "elsewhere"), "get_changelog", json::object());
  ASSERT_EQ(missing.future.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
  EXPECT_EQ(missing.future.get().text, "CHANGELOG.md not found at " + (tmp / "elsewhere" / "CHANGELOG.md").string());
}

TEST(Dispatcher, TwoAnalysesRunAtOnceAndBothAnswer) {
  fixture::TempDir tmp;
  for (const char* folder : {"one", "two"}) {
    fs::create_directories(tmp / folder);
    for (int i = 0; i < 3; ++i) {
      fixture::write_pdf(tmp / folder / ("inv" + std::to_string(i) + ".pdf"), {fixture::electronic_invoice_page()});
    }
  }
  // emit can be called from worker threads, so payloads are pushed under a mutex. Both are held by
  // shared_ptr so the copies captured by the lambda stay valid.
  auto events = std::make_shared<std::vector<std::string>>();
  auto mutex = std::make_shared<std::mutex>();
  // This app has no resource_dir, so the get_changelog below is checked only for answering at
  // once, not for its outcome.
  auto app = std::make_shared<qv::AppHandle>();
  app->emit = [events, mutex](const std::string&, const std::string& payload) {
    std::lock_guard lock(*mutex);
    events->push_back(payload);
  };
  // Both analyses start before either is waited on, so neither may block dispatch while it runs.
  Call first = call(app, "analyze_folder", {{"folderPath", (tmp / "one").string()}});
  Call second = call(app, "analyze_folder", {{"folderPath", (tmp / "two").string()}});
  // While both run, the main thread is free: get_changelog still answers at once.
  Call log = call(app, "get_changelog", json::object());
  EXPECT_EQ(log.future.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);

  const Answer a = first.wait();
  const Answer b = second.wait();
  ASSERT_TRUE(a.ok) << a.text;
  ASSERT_TRUE(b.ok) << b.text;
  // Each answer carries its own root_path, so the two results were neither swapped nor merged.
  EXPECT_EQ(json::parse(a.text)["root_path"], (tmp / "one").string());
  EXPECT_EQ(json::parse(b.text)["root_path"], (tmp / "two").string());
  EXPECT_EQ(json::parse(a.text)["total_files"], 3);
  EXPECT_EQ(json::parse(b.text)["total_files"], 3);
  std::lock_guard lock(*mutex);
  // Three PDFs per folder with one progress event each gives 6 events across both analyses.
  EXPECT_EQ(events->size(), 6u);
}

}  // namespace
