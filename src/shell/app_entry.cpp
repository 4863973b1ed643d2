/*
 * Starts the program and runs it to the end. It installs logging and the log bridge, registers the
 * shell's plugins and the command handler, and builds the application context on its own thread
 * with a large stack. It then fills the shell's options and hooks from that context and the launch
 * switches and runs the event loop. One static AppRuntime is shared by every hook: the hooks are
 * captureless lambdas that name it directly. The self-update plugin is added only later, by
 * setup_app, when the loop reports ready. Every fatal path flushes stdout and ends with code 101
 * without running destructors.
 */
#include "app_entry.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command_bridge.h"
#include "launch_switches.h"
#include "logging.h"
#include "plugins.h"
#include "shell.h"

namespace qv {

namespace {

constexpr std::size_t kContextStackSize = 8 * 1024 * 1024;
// The context thread's name; the system keeps only its first 15 characters.
constexpr const char* kContextThreadName = "quorvane generated context maker";
constexpr const char* kTarget = "quorvane::app";

// _Exit skips atexit handlers and static destructors, so stdout is flushed by hand first to keep
// what was already printed.
[[noreturn]] void fatal(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "quorvane: %s\n", message.c_str());
  std::_Exit(101);
}

// Lives on the caller's stack and is shared with the context thread. The caller reads context only
// after pthread_join, so no lock is needed.
struct ContextJob {
  EmbeddedAssets assets;
  std::optional<AppContext> context;
};

// Any exception from build_app_context is caught here and leaves context empty. The joining caller
// turns an empty context into a fatal exit.
void* build_context_thread(void* arg) {
  auto* job = static_cast<ContextJob*>(arg);
  // On Linux, pthread_setname_np refuses names longer than 15 characters, so the name is cut first
  // ("quorvane genera"). The call's result is ignored.
  std::string short_name = std::string(kContextThreadName).substr(0, 15);
  pthread_setname_np(pthread_self(), short_name.c_str());
  try {
    job->context = build_app_context(job->assets);
  } catch (...) {
    job->context.reset();
  }
  return nullptr;
}

// Builds the application context on a thread with an 8 MiB stack and waits for it.
AppContext build_context_on_big_stack(EmbeddedAssets assets) {
  ContextJob job{assets, std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackSize);
  pthread_t thread;
  int err = pthread_create(&thread, &attr, build_context_thread, &job);
  // Destroying the attribute object after pthread_create does not change the thread already
  // created.
  pthread_attr_destroy(&attr);
  if (err != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(err));
  // job is a local of this frame, so the join has to finish before it is read or the function
  // returns.
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::fflush(stdout);
    std::fputs("quorvane: failed to create the generated application context\n", stderr);
    std::_Exit(101);
  }
  return std::move(*job.context);
}

// The program file as installed, read once at start-up.
std::filesystem::path program_file() {
  std::error_code ec;
  // /proc/self/exe is Linux-only. On failure the empty path makes run fall back to the current
  // directory for resources.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

// A kind outside the three enumerators gets an empty name.
const char* drag_event_name(shell::DragKind kind) {
  switch (kind) {
    case shell::DragKind::Over: return "quorvane://drag-over";
    case shell::DragKind::Leave: return "quorvane://drag-leave";
    case shell::DragKind::Drop: return "quorvane://drag-drop";
  }
  return "";
}

// A window's own events reach only that window's listeners.
void send_drag_event(AppRuntime& runtime, const std::string& label, const shell::DragEvent& event) {
  // Leave events carry only the position; over and drop events also carry the dragged paths.
  nlohmann::json payload = {{"position", {{"x", event.x}, {"y", event.y}}}};
  if (event.kind != shell::DragKind::Leave) payload["paths"] = event.paths;
  // With the replace handler, invalid UTF-8 in a path name becomes the replacement character
  // instead of throwing.
  std::string text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // This reads listeners directly and posts nothing, so it must run on the main thread, the only
  // thread where listeners may be touched.
  for (const EventListener& l : runtime.listeners) {
    if (l.window_label == label && l.event == drag_event_name(event.kind)) {
      shell::eval_script(label, event_delivery_script(l, text));
    }
  }
}

}  // namespace

// Called from the on_ready hook. If making the updater plugin fails, the error becomes the step's
// failure and no plugin is added.
Status setup_app(AppRuntime& runtime) {
  Result<Plugin> updater = make_updater_plugin(runtime);
  if (!updater) return Status::fail(updater.error);
  add_plugin(runtime, std::move(*updater));
  return Status::ok();
}

int run(int argc, char** argv) {
  // 1. Logging, then the bridge for the platform libraries' own records.
  if (Status s = install_logging(); !s) fatal("failed to set global default subscriber: " + *s.error);
  if (Status s = shell::install_log_bridge(); !s) fatal("failed to set global default subscriber: " + *s.error);

  // 2-4. The shell: its own plugins, then opener, dialog, file system, OS and
  // process, the set-up step and the command handler.
  static AppRuntime runtime;
  // runtime is static so the captureless hooks below can reach it and it lives until _Exit.
  // find_plugin returns the first plugin of a name in this order.
  add_plugin(runtime, make_event_plugin());
  add_plugin(runtime, make_app_plugin());
  add_plugin(runtime, make_resources_plugin());
  add_plugin(runtime, make_opener_plugin());
  add_plugin(runtime, make_dialog_plugin());
  add_plugin(runtime, make_fs_plugin());
  add_plugin(runtime, make_os_plugin());
  add_plugin(runtime, make_process_plugin());
  // Copied into the on_ready hook; it runs only when the loop is ready, not here.
  std::function<Status(AppRuntime&)> setup = setup_app;
  runtime.command_handler = dispatch_command;

  // 5-6. The application context.
  runtime.context = build_context_on_big_stack(built_assets());
  log_debug(kTarget, "application context built");

  // 7. The window and the event loop.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // args leaves out argv[0] whenever argc is positive, and the same list is kept for a restart.
  LaunchSwitches switches = parse_launch_switches(args);
  runtime.program_file = program_file();
  runtime.program_args = args;
  runtime.updater_test_settings = updater_test_settings_file(switches, std::getenv(kUpdaterTestSettingsVariable));
  auto handle = std::make_shared<AppHandle>();
  // When the program file is unknown, resources are looked up from the current directory.
  handle->resource_dir =
      runtime.program_file.empty() ? std::filesystem::current_path() : runtime.program_file.parent_path();
  // Callable from any thread, since emit_event posts the delivery to the main thread.
  handle->emit = [](const std::string& event, const std::string& payload) { emit_event(runtime, event, payload); };
  runtime.app_handle = handle;
  if (switches.dialog_answers) runtime.dialog_script = DialogScript{*switches.dialog_answers};

  shell::ShellOptions options;
  options.window = runtime.context.config.window;
  options.icon = runtime.context.default_window_icon;
  options.application_name = runtime.context.config.product_name;
  options.automation = switches.automation;
  // A data folder switch overrides the per-user folder derived from the identifier.
  options.data_dir = switches.data_dir ? *switches.data_dir : shell::user_data_dir(runtime.context.config.identifier);
  // Collected in plugin order. The updater plugin is added by setup_app after the loop starts, so
  // its page script, if any, is not in this list.
  for (const Plugin& p : runtime.plugins) {
    if (!p.page_script.empty()) options.page_scripts.push_back(p.page_script);
  }

  shell::ShellHooks hooks;
  hooks.serve = [](const std::string& path) -> std::optional<shell::AssetReply> {
    std::optional<AssetResponse> asset = serve_asset(runtime.context.assets, path);
    if (!asset) return std::nullopt;
    return shell::AssetReply{std::move(asset->bytes), std::move(asset->mime_type)};
  };
  hooks.on_message = [](const std::string& label, const std::string& message, shell::ReplyFn reply) {
    handle_page_message(runtime, label, message, std::move(reply));
  };
  hooks.on_drag = [](const std::string& label, const shell::DragEvent& event) { send_drag_event(runtime, label, event); };
  // A page load replaces the page, so that window's subscriptions, whose handler numbers belonged
  // to the old page, are dropped.
  hooks.on_page_load = [](const std::string& label) { drop_window_listeners(runtime, label); };
  hooks.on_ready = [setup] { return setup(runtime); };

  log_info(kTarget, "starting quorvane " + runtime.context.config.version + ", data folder " + options.data_dir.string());
  if (Status s = shell::init(); !s) fatal("error while running quorvane application: " + *s.error);
  Result<int> ended = shell::run(options, std::move(hooks));
  if (!ended) fatal("error while running quorvane application: " + ended.error);
  // _Exit follows without flushing, and commands still running and the static runtime are not torn
  // down.
  std::fflush(stdout);
  // Commands still running end with the process.
  std::_Exit(*ended);
}

}  // namespace qv
