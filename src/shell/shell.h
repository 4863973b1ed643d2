#pragma once
// The platform layer under the program: one window with a web view, the event loop,
// the custom scheme that serves the page, the page's message channel, drag and drop,
// and the native services the plugins need. One implementation per platform
// (shell_gtk.cpp: GTK 3 with WebKitGTK). Every function here but post_to_main must be
// called on the main thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_config.h"
#include "result.h"

namespace qv::shell {

// The page's origin: fixed for good, since the page's local storage belongs to it.
inline constexpr const char* kScheme = "quorvane";
inline constexpr const char* kHost = "localhost";
inline constexpr const char* kOrigin = "quorvane://localhost";

struct ShellOptions {
  WindowSettings window;
  WindowIcon icon;
  std::filesystem::path data_dir;    // the web view's storage
  std::string application_name;      // reported to an automation session
  bool automation = false;           // let a WebDriver session drive the window
  std::vector<std::string> page_scripts;  // run at document start in every page
};

struct AssetReply {
  std::string bytes;
  std::string mime_type;
};

enum class DragKind { Over, Leave, Drop };

struct DragEvent {
  DragKind kind;
  std::vector<std::string> paths;
  double x = 0, y = 0;
};

using ReplyFn = std::function<void(std::string reply_text)>;

struct ShellHooks {
  // A request path at the page's origin; nothing answers "not found".
  std::function<std::optional<AssetReply>(const std::string& path)> serve;
  // One message of the page's script channel; reply exactly once, on the main thread.
  std::function<void(const std::string& window_label, const std::string& message, ReplyFn reply)> on_message;
  std::function<void(const std::string& window_label, const DragEvent& event)> on_drag;
  // A new document started loading in the window (its subscriptions are gone).
  std::function<void(const std::string& window_label)> on_page_load;
  // The event loop is running.
  std::function<Status()> on_ready;
};

// Forwards the platform libraries' own log records into the program's log output,
// up to the most verbose level the filter lets through.
Status install_log_bridge();
// Connects to the display; fails with a readable text when there is none.
Status init();
// Creates the window and runs the event loop until it ends; the exit code asked for
// through quit(), else 0.
Result<int> run(const ShellOptions& options, ShellHooks hooks);
// Runs a function on the main thread soon; callable from any thread.
void post_to_main(std::function<void()> fn);
// Runs a script in the window's page.
void eval_script(const std::string& window_label, const std::string& script);
// Closes every window and ends the event loop with this exit code.
void quit(int exit_code);

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct OpenDialogOptions {
  std::string title;
  bool directory = false;
  bool multiple = false;
  std::vector<FileFilter> filters;
  std::string default_path;
};

struct SaveDialogOptions {
  std::string title;
  std::string default_path;
  std::vector<FileFilter> filters;
};

enum class MessageKind { Info, Warning, Error };

struct MessageDialogOptions {
  std::string title;
  std::string message;
  MessageKind kind = MessageKind::Info;
  bool yes_no = false;  // a question with Yes and No
};

// Native dialogs, modal to the window; `done` runs on the main thread. An empty list
// or nothing means the user cancelled.
void open_dialog(const OpenDialogOptions& options, std::function<void(std::vector<std::string>)> done);
void save_dialog(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done);
void message_dialog(const MessageDialogOptions& options, std::function<void(bool yes)> done);

// Opens a file with its default program, or a URL in the default browser.
Status open_with_default_program(const std::string& path_or_url, bool is_url);
// Starts the program file with these arguments (not counting the program's name),
// without waiting for it.
Status spawn_program(const std::filesystem::path& program_file, const std::vector<std::string>& args);

// The per-user data folder of an application identifier.
std::filesystem::path user_data_dir(const std::string& identifier);

}  // namespace qv::shell
