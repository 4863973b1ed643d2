// The self-update plugin: the page's "check" and "download_and_install" calls run the
// update service on the worker threads; a found update waits under a handle in the
// runtime's resource table, and the download's events reach the page's channel.
#include <cstdlib>

#include "install_kind.h"
#include "logging.h"
#include "package_install.h"
#include "plugin_args.h"
#include "plugins.h"
#include "shell.h"
#include "update_service.h"
#include "worker_pool.h"

namespace qv {

namespace {

// The log target for every updater log line in this file.
constexpr const char* kTarget = "quorvane::updater";

// Built once in make_updater_plugin, then shared read-only through a pointer to const by the
// handle and every task it spawns.
struct UpdaterState {
  updater::UpdaterOptions options;
  updater::InstallTarget target;
};

void log_update(updater::UpdateLogLevel level, const std::string& message) {
  switch (level) {
    case updater::UpdateLogLevel::Error: return log_error(kTarget, message);
    case updater::UpdateLogLevel::Warn: return log_warn(kTarget, message);
    case updater::UpdateLogLevel::Info: return log_info(kTarget, message);
    case updater::UpdateLogLevel::Debug: return log_debug(kTarget, message);
  }
}

// One message on the page's channel, in order with the call's answer (both go
// through the main thread's queue).
void send_to_channel(const std::string& window_label, std::uint64_t channel, const std::string& message_json) {
  // With channel 12 and message JSON M, the script is
  // "window.__QUORVANE_INTERNALS__.runCallback(12, M);".
  std::string script = "window.__QUORVANE_INTERNALS__.runCallback(" + std::to_string(channel) + ", " + message_json + ");";
  // Called from the worker task. The script is evaluated on the main thread, and the lambda
  // captures its own copies of the label and script.
  shell::post_to_main([window_label, script] { shell::eval_script(window_label, script); });
}

void check(AppRuntime& runtime, std::shared_ptr<const UpdaterState> state, PluginCall call) {
  // The check runs on a worker. runtime is captured by reference, so it must outlive the task; the
  // responder is captured by value.
  spawn_task([&runtime, state, responder = call.responder] {
    auto found = updater::check_for_update(state->options, updater::http_get, log_update);
    if (!found) return responder.reject(found.error);
    // No update available resolves null rather than rejecting.
    if (!*found) return responder.resolve("null");
    auto update = std::make_shared<const updater::FoundUpdate>(std::move(**found));
    // The found update is stored in the runtime's resource table. The returned rid goes to the
    // page inside the metadata, and it is the handle that download_and_install looks up and
    // resources|close closes.
    std::uint32_t rid = runtime.resources.add(update);
    log_info(kTarget, "update " + update->version + " found (current " + update->current_version + ")");
    responder.resolve(updater::update_metadata_json(rid, *update));
  });
}

void download_and_install(AppRuntime& runtime, std::shared_ptr<const UpdaterState> state, PluginCall call) {
  auto args = decode_download_args(call.args, "plugin:updater|download_and_install");
  if (!args) return call.responder.reject(args.error);
  // The lookup happens on the calling thread before any work is spawned. An unknown rid, e.g. 4,
  // rejects with "resource id 4 is invalid".
  auto update = runtime.resources.get<updater::FoundUpdate>(args->rid);
  if (!update) return call.responder.reject("resource id " + std::to_string(args->rid) + " is invalid");
  // The label and channel are copied because the call is gone by the time the task runs.
  spawn_task([state, update, channel = args->channel, label = call.window_label, responder = call.responder] {
    updater::DownloadEvents events;
    // These callbacks refer to the task's locals by reference, so they must not be kept past the
    // download_and_install call below.
    events.started = [&](std::optional<std::uint64_t> length) {
      send_to_channel(label, channel, updater::started_event_json(length));
    };
    events.progress = [&](std::uint64_t n) { send_to_channel(label, channel, updater::progress_event_json(n)); };
    events.finished = [&] { send_to_channel(label, channel, updater::finished_event_json()); };
    // The service hands over the package kind and bytes; they are installed with the program file,
    // arguments and install mode fixed at plugin creation.
    auto install = [&state](updater::PackageKind kind, std::string_view bytes) {
      return updater::install_package(kind, bytes, state->target);
    };
    Status done = updater::download_and_install(*update, state->options, updater::http_get, events, install, log_update);
    // A failure is logged under kTarget and returned to the page as the rejection text.
    if (!done) {
      log_error(kTarget, "the update was not installed: " + *done.error);
      return responder.reject(*done.error);
    }
    // The new release is in place; the page restarts the program.
    log_info(kTarget, "update " + update->version + " installed");
    responder.resolve("null");
  });
}

}  // namespace

Result<Plugin> make_updater_plugin(const AppRuntime& runtime) {
  auto state = std::make_shared<UpdaterState>();
  // The base settings come from the app config. A test run replaces only the endpoints, the public
  // key and the CA file; every other setting stays as configured.
  state->options.settings = runtime.context.config.updater;
  if (runtime.updater_test_settings) {
    auto test = updater::load_updater_test_settings(*runtime.updater_test_settings);
    // Unreadable test settings make plugin creation fail.
    if (!test) return Result<Plugin>::fail(test.error);
    log_warn(kTarget, "test run: updater settings from " + runtime.updater_test_settings->string());
    state->options.settings.endpoints = test->settings.endpoints;
    state->options.settings.pubkey = test->settings.pubkey;
    state->options.ca_file = test->ca_file;
  }
  // Validation runs after the test overrides, so test endpoints are checked as well.
  if (Status valid = updater::validate_updater_settings(state->options.settings); !valid) {
    return Result<Plugin>::fail(*valid.error);
  }
  // The Windows install mode is parsed on every platform, so invalid text fails creation here too.
  auto mode = updater::parse_windows_install_mode(state->options.settings.windows_install_mode);
  if (!mode) return Result<Plugin>::fail(mode.error);
  state->options.current_version = runtime.context.config.version;
  state->options.user_agent = updater::updater_user_agent(runtime.context.config.version);
  std::optional<std::string> kind = updater::installer_kind();
  // The platform keys are built from the OS name, the architecture and the installer kind, when
  // one is known.
  state->options.platform_keys = updater::platform_keys(updater::platform_os_name(), updater::platform_arch_name(),
                                                        kind ? std::optional<std::string_view>(*kind) : std::nullopt);
  state->target.program_file = runtime.program_file;
  state->target.program_args = runtime.program_args;
  state->target.install_mode = *mode;

  Plugin p;
  p.name = "updater";
  // The state is turned into a pointer to const before the handle captures it, so no command can
  // change it.
  std::shared_ptr<const UpdaterState> shared = state;
  p.handle = [shared](AppRuntime& rt, PluginCall call) {
    if (call.command == "check") return check(rt, shared, std::move(call));
    if (call.command == "download_and_install") return download_and_install(rt, shared, std::move(call));
    // Separate download and install would let the page hand over bytes of its own to
    // install; only the combined, verifying call is carried out.
    call.responder.reject(unsupported_command_text("updater", call.command));
  };
  return Result<Plugin>::ok(std::move(p));
}

Plugin make_resources_plugin() {
  Plugin p;
  p.name = "resources";
  p.handle = [](AppRuntime& runtime, PluginCall call) {
    if (call.command == "close") {
      // A rid that decodes is passed to close, and the call resolves null; the outcome of close is
      // not reported back to the page.
      auto rid = decode_rid_arg(call.args, "plugin:resources|close");
      if (!rid) return call.responder.reject(rid.error);
      runtime.resources.close(*rid);
      return call.responder.resolve("null");
    }
    call.responder.reject(unsupported_command_text("resources", call.command));
  };
  return p;
}

}  // namespace qv
