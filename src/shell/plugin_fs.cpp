// File-system access for the page. It has no static path scope: only a path that
// the save dialog returned during this run may be written.
#include <cerrno>
#include <cstring>
#include <fstream>

#include "plugin_args.h"
#include "plugins.h"

namespace qv {

namespace {

std::string forbidden_path_text(const std::string& path) {
  return "forbidden path: " + path + ", only a path chosen in the save dialog during this run may be used";
}

void write_file(AppRuntime& runtime, PluginCall call) {
  auto args = decode_write_file_args(call.args);
  if (!args) return call.responder.reject(args.error);
  if (!runtime.admitted_paths.admitted(args->path)) return call.responder.reject(forbidden_path_text(args->path));
  std::ofstream out(args->path, std::ios::binary | std::ios::trunc);
  if (out) out.write(args->bytes.data(), static_cast<std::streamsize>(args->bytes.size()));
  if (out) out.close();
  if (!out) return call.responder.reject("failed to write " + args->path + ": " + std::strerror(errno));
  call.responder.resolve("null");
}

}  // namespace

Plugin make_fs_plugin() {
  Plugin p;
  p.name = "fs";
  p.handle = [](AppRuntime& runtime, PluginCall call) {
    if (call.command == "write_file") return write_file(runtime, std::move(call));
    // Every other granted command meets the same path rule before it is turned down.
    auto path = call.args.find("path");
    if (path != call.args.end() && path->is_string() && !runtime.admitted_paths.admitted(path->get<std::string>())) {
      return call.responder.reject(forbidden_path_text(path->get<std::string>()));
    }
    call.responder.reject(unsupported_command_text("fs", call.command));
  };
  return p;
}

}  // namespace qv
