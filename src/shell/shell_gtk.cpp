// The platform layer on Linux: a GTK 3 window holding a WebKitGTK web view. The page
// comes from the "quorvane" scheme, talks to the program through one script message
// channel with replies, and receives events as scripts run in it.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "child_processes.h"
#include "logging.h"
#include "shell.h"

namespace qv::shell {

namespace {

// Log target passed with every record this file writes itself; GLib's own records carry their
// domain instead.
constexpr const char* kTarget = "quorvane::shell";
// Name of the script message handler. It must match `handlers.quorvane` in the bridge script and
// the signal detail connected in run(), or messages never reach on_script_message.
constexpr const char* kChannel = "quorvane";

// The page side of the command channel and of event delivery. It is the only global
// object the shell adds besides the OS plugin's; failures reach the page as one text.
constexpr const char* kBridgeScript = R"JS(
(function () {
  if (window.__QUORVANE_INTERNALS__) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.quorvane;
  if (!channel) return;
  var callbacks = new Map();
  var next = 1;
  function transformCallback(callback, once) {
    var id = next++;
    callbacks.set(id, function (message) {
      if (once) callbacks.delete(id);
      callback(message);
    });
    return id;
  }
  function unregisterCallback(id) { callbacks.delete(id); }
  function runCallback(id, message) {
    var callback = callbacks.get(id);
    if (callback) callback(message);
  }
  function textOf(error) {
    if (typeof error === "string") return error;
    return String(error && error.message ? error.message : error);
  }
  function invoke(cmd, args) {
    var text;
    try {
      text = JSON.stringify({ cmd: String(cmd), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(textOf(error));
    }
    return channel.postMessage(text).then(function (reply) {
      var answer = JSON.parse(reply);
      if (answer.ok) return answer.value;
      throw answer.error;
    }, function (error) { throw textOf(error); });
  }
  Object.defineProperty(window, "__QUORVANE_INTERNALS__", {
    value: Object.freeze({ invoke: invoke, transformCallback: transformCallback,
                           unregisterCallback: unregisterCallback, runCallback: runCallback })
  });
})();
)JS";

// Tracks one drag over the view. `paths` holds the local files found by drag-data-received,
// `entered` becomes true once an Over was sent (so a Leave is only sent after an Over), and
// `pending_leave` is the idle source id of a held-back leave, 0 when none is pending.
struct DragState {
  std::vector<std::string> paths;
  bool entered = false;
  guint pending_leave = 0;
};

// The single window's state. It lives as a function-static in run() and is reached through g_state
// by every GTK and WebKit callback, none of which get user data. `reply_context` is made on the
// first reply and reused for every later reply string.
struct ShellState {
  ShellHooks hooks;
  std::string label;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  int exit_code = 0;
  bool quitting = false;
  bool page_told = false;  // the page has been told it goes away
  DragState drag;
  JSCContext* reply_context = nullptr;
};

// Null until run() starts; the public functions that may run before it check it and do nothing.
ShellState* g_state = nullptr;

bool has_prefix(const char* text, const std::string& prefix) {
  return text && std::strncmp(text, prefix.c_str(), prefix.size()) == 0;
}

// The trailing slash makes the host end exactly at "localhost", so a longer host name never passes
// has_prefix.
std::string origin_prefix() { return std::string(kOrigin) + "/"; }

// ---- the page's scheme -------------------------------------------------------

void serve_request(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // Any other host under the scheme, or a request arriving before run() set the state, fails as
  // not found without calling the serve hook.
  if (!has_prefix(uri, origin_prefix()) || !g_state) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The raw path as the URL carries it (percent-encoded); the query and fragment
  // are not part of it.
  std::string path(uri + std::strlen(kOrigin));
  path = path.substr(0, path.find_first_of("?#"));
  std::optional<AssetReply> reply = g_state->hooks.serve(path);
  if (!reply) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", path.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The bytes move into a heap string that the GBytes owns; its free function deletes the string
  // once the last reference drops, so the stream can be read after this function returns without
  // another copy.
  auto* owned = new std::string(std::move(reply->bytes));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  // The length comes from the GBytes, which covers exactly the moved string.
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, reply->mime_type.c_str());
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  // The page's own fetches see the media type too; no policy or other header is sent.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", reply->mime_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  // Only this function's references are dropped here; the response keeps its stream and the stream
  // keeps its bytes until WebKit has finished reading.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// ---- the page's message channel ----------------------------------------------

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  // Only our own page may talk to the program: the web view never shows anything
  // else (see on_decide_policy), and the message is refused should it do so.
  const char* page = g_state && g_state->view ? webkit_web_view_get_uri(g_state->view) : nullptr;
  // A view with no URI yet gives a null page and is refused the same way as a foreign one.
  if (!has_prefix(page, origin_prefix())) {
    log_warn(kTarget, "refused a message from a page outside the program's origin");
    webkit_script_message_reply_return_error_message(reply, "origin not allowed");
    return TRUE;
  }
  // The bridge script always posts the JSON text made by JSON.stringify; any other value type is
  // answered with an error and never reaches the hook.
  if (!jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply, "invalid command message");
    return TRUE;
  }
  char* text = jsc_value_to_string(value);
  std::string message(text);
  g_free(text);
  // The reply is referenced so it outlives this handler, since on_message may answer later. Each
  // call of the lambda returns the value and drops this reference, which is why the hook must
  // answer exactly once.
  webkit_script_message_reply_ref(reply);
  g_state->hooks.on_message(g_state->label, message, [reply](std::string answer) {
    // One JavaScript context serves every reply; a JSCValue needs a context to exist in.
    if (!g_state->reply_context) g_state->reply_context = jsc_context_new();
    JSCValue* v = jsc_value_new_string(g_state->reply_context, answer.c_str());
    webkit_script_message_reply_return_value(reply, v);
    g_object_unref(v);
    webkit_script_message_reply_unref(reply);
  });
  // TRUE tells WebKit the message was taken and its reply is handled here.
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // The cast holds because the other two decision types, navigation and new-window, both use
  // navigation policy decisions.
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // New windows never open (the opener's page script sends links to the browser);
  // navigation stays on the program's origin, so a dropped file is never opened.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && has_prefix(uri, origin_prefix())) {
    webkit_policy_decision_use(decision);
  } else {
    log_debug(kTarget, std::string("navigation refused: ") + (uri ? uri : ""));
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  // Committed fires once per new document, including the reload after a crashed web process, so
  // the program learns each time that the page's subscriptions are gone. The hook is optional.
  if (event == WEBKIT_LOAD_COMMITTED && g_state->hooks.on_page_load) g_state->hooks.on_page_load(g_state->label);
}

// The page is reloaded whichever way the web process ended; returning TRUE stops other handlers of
// this signal.
gboolean on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  log_error(kTarget, reason == WEBKIT_WEB_PROCESS_CRASHED ? "the web process crashed; reloading the page"
                                                          : "the web process ran out of memory; reloading the page");
  webkit_web_view_reload(view);
  return TRUE;
}

// ---- drag and drop -----------------------------------------------------------
// GTK reports a drop as "leave" followed by "drop"; the leave is therefore held back
// until the loop is idle, and a drop that follows cancels it.

void send_drag(DragKind kind, double x = 0, double y = 0) {
  // A Leave carries no paths; Over and Drop carry the files captured for the current drag, with
  // coordinates as GTK gives them for the view.
  if (!g_state->hooks.on_drag) return;
  DragEvent event{kind, kind == DragKind::Leave ? std::vector<std::string>{} : g_state->drag.paths, x, y};
  g_state->hooks.on_drag(g_state->label, event);
}

// Each URI is turned into a local file name; URIs that are not local files are skipped. Stored
// paths are replaced only when at least one file was found, so a drag of text or links leaves them
// empty and no Over or Drop is sent for it.
void on_drag_data_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint, gpointer) {
  gchar** uris = gtk_selection_data_get_uris(data);
  if (!uris) return;
  std::vector<std::string> paths;
  for (gchar** u = uris; *u; ++u) {
    if (gchar* file = g_filename_from_uri(*u, nullptr, nullptr)) {
      paths.emplace_back(file);
      g_free(file);
    }
  }
  g_strfreev(uris);
  if (!paths.empty()) g_state->drag.paths = std::move(paths);
}

gboolean on_drag_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer) {
  DragState& drag = g_state->drag;
  // Motion after a leave means the pointer came back before the idle ran, so the held-back leave
  // is cancelled and the drag goes on.
  if (drag.pending_leave) {
    g_source_remove(drag.pending_leave);
    drag.pending_leave = 0;
  }
  // Nothing is reported until the files are known; the first Over sets `entered` so a later leave
  // is worth reporting.
  if (!drag.paths.empty()) {
    drag.entered = true;
    send_drag(DragKind::Over, x, y);
  }
  return FALSE;  // the web view still answers the drag itself
}

// Runs only when no motion or drop cancelled it. The id is cleared first because returning
// G_SOURCE_REMOVE ends the source itself, and the drag state is reset so the next drag starts
// empty.
gboolean send_pending_leave(gpointer) {
  DragState& drag = g_state->drag;
  drag.pending_leave = 0;
  if (drag.entered) send_drag(DragKind::Leave);
  drag.entered = false;
  drag.paths.clear();
  return G_SOURCE_REMOVE;
}

void on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer) {
  // A leave is scheduled at most once, and not at all when no Over was sent.
  if (g_state->drag.entered && !g_state->drag.pending_leave) {
    g_state->drag.pending_leave = g_idle_add(send_pending_leave, nullptr);
  }
}

// Trace of a file drop: GTK sends leave, on_drag_leave schedules the idle, then drop arrives
// before the idle runs; the idle is removed here, so the page sees Over then Drop with the paths,
// never a Leave.
gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer) {
  DragState& drag = g_state->drag;
  if (drag.pending_leave) {
    g_source_remove(drag.pending_leave);
    drag.pending_leave = 0;
  }
  if (drag.paths.empty()) return FALSE;  // not files: the page handles it
  send_drag(DragKind::Drop, x, y);
  drag.entered = false;
  drag.paths.clear();
  // Finishing with success and without deleting the source data ends the drag for the sending
  // application.
  gtk_drag_finish(context, TRUE, FALSE, time);
  return TRUE;  // the web view never sees the drop, so it cannot open the file
}

// ---- automation (tests) ------------------------------------------------------

WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer) { return g_state ? g_state->view : nullptr; }

// `name` is the duplicated application name given as user data when run() connected this handler.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer name) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, static_cast<const char*>(name));
  webkit_application_info_set_version(info, 1, 6, 3);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), nullptr);
  log_info(kTarget, "automation session started");
}

// ---- glib log bridge ---------------------------------------------------------

GLogWriterOutput forward_glib_log(GLogLevelFlags flags, const GLogField* fields, gsize n_fields, gpointer) {
  // GLib's levels map as error or critical to Error, warning to Warn, message or info to Info, and
  // anything else, such as debug, to Debug.
  LogLevel level = LogLevel::Debug;
  if (flags & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) level = LogLevel::Error;
  else if (flags & G_LOG_LEVEL_WARNING) level = LogLevel::Warn;
  else if (flags & (G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO)) level = LogLevel::Info;
  // The comparison treats a larger level number as more verbose. Example: with Info the most
  // verbose level let through, a debug record compares above it and is dropped. Either way the
  // writer reports the record handled, so GLib prints nothing on its own.
  if (static_cast<int>(level) > static_cast<int>(most_verbose_level(active_log_filter()))) return G_LOG_WRITER_HANDLED;
  std::string domain = "glib";
  std::string message;
  for (gsize i = 0; i < n_fields; ++i) {
    // Records with no domain field keep the default "glib".
    if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0 && fields[i].value) domain = static_cast<const char*>(fields[i].value);
    if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].value) {
      // A negative field length means the value is a NUL-terminated string; otherwise exactly
      // `length` bytes are taken.
      message = fields[i].length < 0 ? std::string(static_cast<const char*>(fields[i].value))
                                     : std::string(static_cast<const char*>(fields[i].value), fields[i].length);
    }
  }
  log_at(level, domain, message);
  return G_LOG_WRITER_HANDLED;
}

// ---- dialogs -----------------------------------------------------------------

GtkWindow* parent_window() { return g_state && g_state->window ? GTK_WINDOW(g_state->window) : nullptr; }

// "pdf" -> "*.[pP][dD][fF]": GTK's patterns are case-sensitive.
std::string any_case_pattern(const std::string& ext) {
  // Letters become bracketed pairs and other characters are kept, so "tar.gz" gives
  // "*.[tT][aA][rR].[gG][zZ]".
  std::string p = "*.";
  for (char c : ext) {
    if (g_ascii_isalpha(c)) {
      p += '[';
      p += g_ascii_tolower(c);
      p += g_ascii_toupper(c);
      p += ']';
    } else {
      p += c;
    }
  }
  return p;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const std::string& ext : f.extensions) {
      // "*" stays a bare "*" so the filter matches every file, including names without an
      // extension.
      gtk_file_filter_add_pattern(filter, ext == "*" ? "*" : any_case_pattern(ext).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> out;
  // GTK returns newly allocated names in a new list; each name is copied, then freed, and the list
  // is freed last.
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* f = files; f; f = f->next) {
    out.emplace_back(static_cast<char*>(f->data));
    g_free(f->data);
  }
  g_slist_free(files);
  return out;
}

// The callback moves to the heap and is owned by the signal closure, whose destroy notify deletes
// it when the handler goes away with the dialog. After the callback runs, the handler drops the
// dialog's creation reference, so each dialog is released after its one response.
template <class Done>
void run_chooser(GtkFileChooserNative* native, Done done) {
  using Callback = std::function<void(GtkFileChooserNative*, gint)>;
  auto* cb = new Callback(std::move(done));
  g_signal_connect_data(
      native, "response",
      G_CALLBACK(+[](GtkFileChooserNative* n, gint response, gpointer data) {
        (*static_cast<Callback*>(data))(n, response);
        g_object_unref(n);
      }),
      cb, [](gpointer data, GClosure*) { delete static_cast<Callback*>(data); }, GConnectFlags(0));
  // Modal to the parent passed at creation, which is null before the window exists.
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

// ---- closing ------------------------------------------------------------------
// The page keeps some state in memory for a moment before writing it to its storage;
// a window that closes first tells the page it goes away ("pagehide") and waits for
// that to have run, or at most a second.

constexpr const char* kPageGoesAway =
    "window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));";

// Guards the two ways a close can finish, the timeout and the script's completion, so the window
// is destroyed once. `timeout` is the timer's source id, 0 once it fired or was removed.
struct Closing {
  bool done = false;
  guint timeout = 0;
};

// Whichever path calls second returns at once. Without a window, since it is already destroyed,
// the loop is ended directly.
void destroy_window_now(Closing* closing) {
  if (closing->done) return;
  closing->done = true;
  if (closing->timeout) g_source_remove(closing->timeout);
  closing->timeout = 0;
  if (g_state && g_state->window) {
    // The destroy handler in run() clears g_state->window and quits the loop.
    gtk_widget_destroy(g_state->window);  // ends the loop through "destroy"
  } else {
    gtk_main_quit();
  }
}

void close_after_page_goes_away() {
  // A close with no view, no window, or a page already told skips the wait and closes through a
  // throwaway Closing on the stack.
  if (!g_state->view || !g_state->window || g_state->page_told) {
    Closing now;
    destroy_window_now(&now);
    return;
  }
  g_state->page_told = true;
  // Both the timer and the script's completion may still read this object after the first of them
  // has closed the window, so it is never deleted.
  auto* closing = new Closing();  // lives until the program ends with the loop
  closing->timeout = g_timeout_add(1000, +[](gpointer data) -> gboolean {
    auto* c = static_cast<Closing*>(data);
    // The id is cleared before destroy_window_now so it does not remove the source that is running
    // right now.
    c->timeout = 0;
    destroy_window_now(c);
    return G_SOURCE_REMOVE;
  }, closing);
  // The length -1 means the script is NUL-terminated. The completion callback closes the window
  // whether the script succeeded or failed; its result is never read.
  webkit_web_view_evaluate_javascript(g_state->view, kPageGoesAway, -1, nullptr, nullptr, nullptr,
                                      +[](GObject*, GAsyncResult*, gpointer data) {
                                        destroy_window_now(static_cast<Closing*>(data));
                                      },
                                      closing);
}

// What the page writes to its storage travels from its web process to the storage
// process. A program that ends while that is under way loses it: a large history
// written as the window closed was lost more often than not. Once the window is gone
// the web process sends what it holds and ends on its own, so the program waits for
// that (with the loop running, so the process is reaped), at most two seconds.
void wait_for_web_processes_to_end() {
  // Two seconds in microseconds, 2,000,000.
  constexpr gint64 kLongestWaitUs = 2 * G_USEC_PER_SEC;
  // The list is taken once; a web process started after this point is not waited for.
  std::vector<int> web = child_processes_named(static_cast<int>(getpid()), "WebKitWebProcess");
  const gint64 give_up = g_get_monotonic_time() + kLongestWaitUs;
  // The wait ends when every listed process has ended or the deadline passes.
  while (g_get_monotonic_time() < give_up &&
         std::any_of(web.begin(), web.end(), [](int pid) { return process_running(pid); })) {
    // Pending events run without blocking so ended children get reaped, then a 10 ms sleep, which
    // gives at most about 200 rounds within the two seconds.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(10 * 1000);
  }
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer) {
  // The first close request starts the page's goodbye and keeps the window with TRUE; a second one
  // while that is under way returns FALSE and GTK destroys the window at once.
  if (g_state->page_told) return FALSE;  // the page has been told: close now
  close_after_page_goes_away();
  return TRUE;
}

}  // namespace

Status install_log_bridge() {
  // Replaces GLib's log writer for the whole process; GLib accepts this call once per process.
  g_log_set_writer_func(forward_glib_log, nullptr, nullptr);
  return Status::ok();
}

Status init() {
  // No command-line arguments are passed to GTK; the check fails when no display connection can be
  // made.
  if (!gtk_init_check(nullptr, nullptr)) {
    return Status::fail("no display available: cannot open the window (is DISPLAY or WAYLAND_DISPLAY set?)");
  }
  return Status::ok();
}

Result<int> run(const ShellOptions& options, ShellHooks hooks) {
  // The state is function-static, so g_state stays valid for callbacks that run after gtk_main
  // returns, such as a late script completion.
  static ShellState state;
  state.hooks = std::move(hooks);
  state.label = options.window.label;
  g_state = &state;
  // The program name comes from the application name and the application's display name from the
  // window title.
  g_set_prgname(options.application_name.c_str());
  g_set_application_name(options.window.title.c_str());

  // The page's storage goes under data_dir/data and WebKit's cache under data_dir/cache.
  std::string data = (options.data_dir / "data").string();
  std::string cache = (options.data_dir / "cache").string();
  // The context keeps the data manager, so only this reference is dropped.
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, kScheme, serve_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // The scheme counts as secure, so the page is a secure context, and as CORS-enabled, so the
  // page's fetches to its own scheme are allowed.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  if (options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    // The duplicated name is the user data on_automation_started reads for the session's
    // application info.
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started),
                     g_strdup(options.application_name.c_str()));
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The bridge script goes first so its global exists before any page script runs; every script is
  // injected into the top frame only, at document start.
  std::vector<std::string> scripts{kBridgeScript};
  scripts.insert(scripts.end(), options.page_scripts.begin(), options.page_scripts.end());
  for (const std::string& source : scripts) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  // The signal detail must equal the handler name registered next; a null world name means the
  // page's default script world.
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kChannel).c_str(),
                   G_CALLBACK(on_script_message), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kChannel, nullptr);

  WebKitSettings* settings = webkit_settings_new();
  // Scripts cannot open windows on their own, developer tools are off, and swipe gestures cannot
  // move back or forward.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  // These properties can only be set at construction; the view keeps the content manager and
  // settings, so the local references are dropped right after.
  state.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "settings", settings, "is-controlled-by-automation",
                                            options.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_signal_connect(state.view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(state.view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(state.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  // The drag handlers are connected only when the window enables drag and drop; otherwise the web
  // view alone receives drags.
  if (options.window.drag_drop_enabled) {
    g_signal_connect(state.view, "drag-data-received", G_CALLBACK(on_drag_data_received), nullptr);
    g_signal_connect(state.view, "drag-motion", G_CALLBACK(on_drag_motion), nullptr);
    g_signal_connect(state.view, "drag-leave", G_CALLBACK(on_drag_leave), nullptr);
    g_signal_connect(state.view, "drag-drop", G_CALLBACK(on_drag_drop), nullptr);
  }

  // The window: its size is in logical pixels, which GTK scales by the monitor's
  // factor; no position is set, so the window manager places it.
  state.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(state.window);
  gtk_window_set_title(window, options.window.title.c_str());
  gtk_window_set_default_size(window, static_cast<gint>(options.window.width), static_cast<gint>(options.window.height));
  gtk_window_set_resizable(window, options.window.resizable);
  gtk_window_set_decorated(window, options.window.decorations);
  gtk_window_set_deletable(window, options.window.closable);
  gtk_window_set_keep_above(window, options.window.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, options.window.skip_taskbar);
  gtk_window_set_accept_focus(window, options.window.focusable);
  // The icon is tightly packed RGBA, four bytes a pixel, so a row is width*4 bytes. The pixbuf
  // borrows the bytes without copying and has no free function, so they must stay alive while the
  // window uses the icon.
  if (!options.icon.rgba.empty()) {
    GdkPixbuf* icon = gdk_pixbuf_new_from_data(options.icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                               static_cast<int>(options.icon.width), static_cast<int>(options.icon.height),
                                               static_cast<int>(options.icon.width * 4), nullptr, nullptr);
    gtk_window_set_icon(window, icon);
    g_object_unref(icon);
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(state.view));
  // Closing by the user goes through on_delete_event; the destroy handler clears the window
  // pointer and ends gtk_main.
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) {
                     g_state->window = nullptr;
                     gtk_main_quit();
                   }),
                   nullptr);
  if (options.window.maximized) gtk_window_maximize(window);
  if (options.window.visible) {
    gtk_widget_show_all(state.window);
    // Focus is requested only for a visible window; the view then takes keyboard focus inside it.
    if (options.window.focus) gtk_window_present(window);
    gtk_widget_grab_focus(GTK_WIDGET(state.view));
  }
  webkit_web_view_load_uri(state.view, (origin_prefix()).c_str());

  // on_ready runs once, at the first idle moment of the running loop. A failing hook prints its
  // error and ends the process with code 101 at once, without the close sequence or any
  // destructors.
  g_idle_add(+[](gpointer) -> gboolean {
    if (g_state->hooks.on_ready) {
      Status ready = g_state->hooks.on_ready();
      if (!ready) {
        std::fprintf(stderr, "quorvane: error while running setup hook: %s\n", ready.error->c_str());
        std::fflush(stdout);
        std::_Exit(101);
      }
    }
    return G_SOURCE_REMOVE;
  },
             nullptr);

  // Returns after the destroy handler, or destroy_window_now without a window, calls
  // gtk_main_quit.
  gtk_main();
  wait_for_web_processes_to_end();
  g_object_unref(context);
  // The exit code set by the first quit(), else 0 when the user closed the window.
  return Result<int>::ok(state.exit_code);
}

void post_to_main(std::function<void()> fn) {
  // The task is moved to the heap, owned by the idle source, run once at default priority, and
  // freed by the destroy notify after it returns.
  auto* task = new std::function<void()>(std::move(fn));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void eval_script(const std::string& window_label, const std::string& script) {
  // A script for another label, or one sent before run(), is dropped silently. The length is
  // passed explicitly, and the result is never collected.
  if (!g_state || !g_state->view || window_label != g_state->label) return;
  webkit_web_view_evaluate_javascript(g_state->view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

void quit(int exit_code) {
  // Only the first quit counts, so quit(3) then quit(0) still ends with code 3.
  if (!g_state || g_state->quitting) return;
  g_state->quitting = true;
  g_state->exit_code = exit_code;
  close_after_page_goes_away();
}

void open_dialog(const OpenDialogOptions& options, std::function<void(std::vector<std::string>)> done) {
  GtkFileChooserAction action = options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      options.title.empty() ? nullptr : options.title.c_str(), parent_window(), action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  // Filters apply only when choosing files; a folder chooser gets none.
  if (!options.directory) add_filters(chooser, options.filters);
  if (!options.default_path.empty()) gtk_file_chooser_set_current_folder(chooser, options.default_path.c_str());
  run_chooser(native, [done = std::move(done)](GtkFileChooserNative* n, gint response) {
    // A cancelled or closed dialog passes an empty list.
    done(response == GTK_RESPONSE_ACCEPT ? chosen_paths(GTK_FILE_CHOOSER(n)) : std::vector<std::string>{});
  });
}

void save_dialog(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) {
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      options.title.empty() ? nullptr : options.title.c_str(), parent_window(), GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, options.filters);
  if (!options.default_path.empty()) {
    std::filesystem::path suggested(options.default_path);
    // "/home/u/notes.txt" opens in "/home/u" with the name "notes.txt"; a bare "notes.txt" has no
    // parent, so only the name is suggested.
    if (suggested.has_parent_path()) gtk_file_chooser_set_current_folder(chooser, suggested.parent_path().c_str());
    gtk_file_chooser_set_current_name(chooser, suggested.filename().c_str());
  }
  run_chooser(native, [done = std::move(done)](GtkFileChooserNative* n, gint response) {
    std::vector<std::string> paths =
        response == GTK_RESPONSE_ACCEPT ? chosen_paths(GTK_FILE_CHOOSER(n)) : std::vector<std::string>{};
    // Only the first chosen path is used; a cancel gives nullopt.
    done(paths.empty() ? std::nullopt : std::optional<std::string>(paths.front()));
  });
}

void message_dialog(const MessageDialogOptions& options, std::function<void(bool)> done) {
  GtkMessageType type = options.kind == MessageKind::Error     ? GTK_MESSAGE_ERROR
                        : options.kind == MessageKind::Warning ? GTK_MESSAGE_WARNING
                                                               : GTK_MESSAGE_INFO;
  // The message goes through "%s" so any '%' in it is shown as written rather than read as a
  // format.
  GtkWidget* dialog = gtk_message_dialog_new(parent_window(), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                             options.yes_no ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s",
                                             options.message.c_str());
  if (!options.title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), options.title.c_str());
  using Callback = std::function<void(bool)>;
  g_signal_connect_data(
      dialog, "response",
      G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        (*static_cast<Callback*>(data))(response == GTK_RESPONSE_YES);
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      new Callback(std::move(done)), [](gpointer data, GClosure*) { delete static_cast<Callback*>(data); },
      GConnectFlags(0));
  gtk_widget_show(dialog);
}

Status open_with_default_program(const std::string& path_or_url, bool is_url) {
  std::string uri = path_or_url;
  if (!is_url) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path_or_url, ec);
    if (ec) return Status::fail("cannot open " + path_or_url + ": " + ec.message());
    GError* error = nullptr;
    gchar* file_uri = g_filename_to_uri(absolute.c_str(), nullptr, &error);
    if (!file_uri) {
      std::string message = error ? error->message : "invalid path";
      if (error) g_error_free(error);
      return Status::fail(message);
    }
    uri = file_uri;
    g_free(file_uri);
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::string message = error ? error->message : "cannot open " + path_or_url;
    if (error) g_error_free(error);
    return Status::fail(message);
  }
  return Status::ok();
}

Status spawn_program(const std::filesystem::path& program_file, const std::vector<std::string>& program_args) {
  if (program_file.empty()) return Status::fail("cannot find the program file");
  // argv[0] is the program file itself, followed by the caller's arguments; the strings in `args`
  // stay alive until the spawn call returns.
  std::vector<std::string> args{program_file.string()};
  args.insert(args.end(), program_args.begin(), program_args.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  GError* error = nullptr;
  // The new program starts a session of its own, so that nothing that ends the old
  // one's process group (a closing terminal, a supervisor) takes it along.
  GSpawnChildSetupFunc own_session = [](gpointer) { setsid(); };
  // Without G_SPAWN_SEARCH_PATH the program file is used as a path and never looked up in PATH.
  // The setup function runs in the child before the program starts.
  if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, own_session, nullptr, nullptr, &error)) {
    std::string message = error ? error->message : "cannot start the program";
    if (error) g_error_free(error);
    return Status::fail(message);
  }
  return Status::ok();
}

std::filesystem::path user_data_dir(const std::string& identifier) {
  // GLib gives XDG_DATA_HOME, or ~/.local/share when it is unset; the identifier becomes one
  // folder below it.
  return std::filesystem::path(g_get_user_data_dir()) / identifier;
}

}  // namespace qv::shell
