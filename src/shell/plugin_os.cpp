// Facts about the operating system: the platform name is placed into the page when
// it loads; the granted queries answer as commands (the host name is not granted).
#include <sys/utsname.h>

#include <cstdlib>

#include "plugins.h"

namespace qv {

std::string platform_name() {
#if defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "macos";
#else
  return "linux";
#endif
}

std::string os_page_script(const std::string& platform) {
  return "Object.defineProperty(window, \"__QUORVANE_OS__\", { value: Object.freeze({ platform: " +
         nlohmann::json(platform).dump() + " }) });";
}

namespace {

std::string arch_name() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#else
  return "unknown";
#endif
}

// "zh_CN.UTF-8" -> "zh-CN"; nothing when no locale is set.
nlohmann::json locale_tag() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s(v);
    s = s.substr(0, s.find_first_of(".@"));
    if (s == "C" || s == "POSIX") return nullptr;
    for (char& c : s) if (c == '_') c = '-';
    return s;
  }
  return nullptr;
}

}  // namespace

Plugin make_os_plugin() {
  Plugin p;
  p.name = "os";
  p.page_script = os_page_script(platform_name());
  p.handle = [](AppRuntime&, PluginCall call) {
    using nlohmann::json;
    if (call.command == "platform") return call.responder.resolve(json(platform_name()).dump());
    if (call.command == "os_type") return call.responder.resolve(json(platform_name()).dump());
    if (call.command == "family") return call.responder.resolve(json("unix").dump());
    if (call.command == "arch") return call.responder.resolve(json(arch_name()).dump());
    if (call.command == "exe_extension") return call.responder.resolve(json("").dump());
    if (call.command == "locale") {
      // The environment's bytes need not be UTF-8.
      return call.responder.resolve(locale_tag().dump(-1, ' ', false, json::error_handler_t::replace));
    }
    if (call.command == "version") {
      struct utsname u {};
      return call.responder.resolve(json(uname(&u) == 0 ? std::string(u.release) : std::string("unknown")).dump());
    }
    call.responder.reject(unsupported_command_text("os", call.command));
  };
  return p;
}

}  // namespace qv
