// Opening files with their default program and URLs in the default browser, within
// the allow list's path and URL scopes, and the page script that sends clicks on
// links that open a new window to the browser.
#include <filesystem>

#include "plugin_args.h"
#include "plugins.h"
#include "shell.h"

namespace qv {

namespace {

// A primary click the page has not cancelled, without Meta or Alt, on a link that
// opens a new window (or on any link with Ctrl or Shift held), whose URL is http,
// https, mailto or tel: opened in the browser instead of the web view.
constexpr const char* kOpenerScript = R"JS(
(function () {
  if (window.__QUORVANE_OPENER_INSTALLED__) return;
  Object.defineProperty(window, "__QUORVANE_OPENER_INSTALLED__", { value: true });
  window.addEventListener("click", function (e) {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    var path = typeof e.composedPath === "function" ? e.composedPath() : [];
    var a = null;
    for (var i = 0; i < path.length; i++) {
      var el = path[i];
      if (el && el.nodeName && el.nodeName.toUpperCase() === "A" && el.href) { a = el; break; }
    }
    if (!a) return;
    if (!(a.target === "_blank" || e.ctrlKey || e.shiftKey)) return;
    var url;
    try { url = new URL(a.href, window.location.href); } catch (_) { return; }
    if (["http:", "https:", "mailto:", "tel:"].indexOf(url.protocol) < 0) return;
    e.preventDefault();
    window.__QUORVANE_INTERNALS__.invoke("plugin:opener|open_url", { url: url.toString() }).catch(function () {});
  });
})();
)JS";

void open_url(PluginCall call) {
  auto url = decode_string_arg(call.args, "url", "plugin:opener|open_url");
  if (!url) return call.responder.reject(url.error);
  if (!scope_allows(call.scope, "url", *url)) return call.responder.reject("Not allowed to open url " + *url);
  Status opened = shell::open_with_default_program(*url, true);
  if (!opened) return call.responder.reject(*opened.error);
  call.responder.resolve("null");
}

void open_path(PluginCall call) {
  auto path = decode_string_arg(call.args, "path", "plugin:opener|open_path");
  if (!path) return call.responder.reject(path.error);
  if (!scope_allows(call.scope, "path", *path)) return call.responder.reject("Not allowed to open path " + *path);
  Status opened = shell::open_with_default_program(*path, false);
  if (!opened) return call.responder.reject(*opened.error);
  call.responder.resolve("null");
}

}  // namespace

Plugin make_opener_plugin() {
  Plugin p;
  p.name = "opener";
  p.page_script = kOpenerScript;
  p.handle = [](AppRuntime&, PluginCall call) {
    if (call.command == "open_url") return open_url(std::move(call));
    if (call.command == "open_path") return open_path(std::move(call));
    call.responder.reject(unsupported_command_text("opener", call.command));
  };
  return p;
}

}  // namespace qv
