/*
 * Decodes the JSON arguments of plugin commands into typed structs and produces the error text the
 * page sees when a key is missing or has the wrong type. Small helpers do the lookups: find_key
 * for required keys, and optional_key where absent and null both mean "not given".
 * invalid_args_text builds every message in one form that names the key and the command. Each
 * decoder fails on the first problem it finds, so later keys are not checked once an earlier one
 * is wrong.
 */
#include "plugin_args.h"

#include <limits>

namespace qv {

namespace {

using nlohmann::json;

// A non-object args value has no keys, so every lookup in it fails as missing.
const json* find_key(const json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(std::string(key));
  return it == args.end() ? nullptr : &*it;
}

// An optional value: absent and null both count as not given.
const json* optional_key(const json& args, std::string_view key) {
  const json* v = find_key(args, key);
  return v && !v->is_null() ? v : nullptr;
}

// For example, a number where a string belongs reads "invalid type: number, expected a string".
std::string type_error(const json& value, const char* expected) {
  return std::string("invalid type: ") + value.type_name() + ", expected " + expected;
}

// An absent or null "filters" means no filters. Each entry must be an object with a string "name"
// and an array "extensions"; an entry of any other type fails the lookups and gets the same
// message.
Result<std::vector<shell::FileFilter>> decode_filters(const json& options, std::string_view command) {
  std::vector<shell::FileFilter> out;
  const json* filters = optional_key(options, "filters");
  if (!filters) return Result<std::vector<shell::FileFilter>>::ok(out);
  if (!filters->is_array()) {
    return Result<std::vector<shell::FileFilter>>::fail(
        invalid_args_text("options", command, "filters: " + type_error(*filters, "a sequence")));
  }
  for (const json& f : *filters) {
    shell::FileFilter filter;
    const json* name = find_key(f, "name");
    const json* exts = find_key(f, "extensions");
    if (!name || !name->is_string() || !exts || !exts->is_array()) {
      return Result<std::vector<shell::FileFilter>>::fail(
          invalid_args_text("options", command, "a filter needs a name and a list of extensions"));
    }
    filter.name = name->get<std::string>();
    for (const json& e : *exts) {
      if (!e.is_string()) {
        return Result<std::vector<shell::FileFilter>>::fail(
            invalid_args_text("options", command, "extensions: " + type_error(e, "a string")));
      }
      filter.extensions.push_back(e.get<std::string>());
    }
    out.push_back(std::move(filter));
  }
  return Result<std::vector<shell::FileFilter>>::ok(std::move(out));
}

// Reads an optional string or boolean member into `out`; false with `error` set on a
// wrong type.
template <class T>
bool read_optional(const json& obj, const char* key, T& out, std::string_view command, std::string& error) {
  const json* v = optional_key(obj, key);
  if (!v) return true;
  // T is bool or std::string here: the branch picks the JSON type to require. out keeps its
  // previous value when the key is absent or null.
  if constexpr (std::is_same_v<T, bool>) {
    if (!v->is_boolean()) {
      error = invalid_args_text("options", command, std::string(key) + ": " + type_error(*v, "a boolean"));
      return false;
    }
  } else {
    if (!v->is_string()) {
      error = invalid_args_text("options", command, std::string(key) + ": " + type_error(*v, "a string"));
      return false;
    }
  }
  out = v->get<T>();
  return true;
}

const json& options_of(const json& args) {
  static const json empty = json::object();
  // An absent or null "options" becomes an empty object, so every field keeps its default; callers
  // reject any other non-object value.
  const json* options = optional_key(args, "options");
  return options ? *options : empty;
}

}  // namespace

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view cause) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(cause);
}

Result<std::string> decode_string_arg(const json& args, std::string_view key, std::string_view command) {
  // A null value counts as present, so a required key set to null fails with "invalid type: null"
  // rather than the missing-key message.
  const json* v = find_key(args, key);
  if (!v) return Result<std::string>::fail(invalid_args_text(key, command, "command " + std::string(command) +
                                                                               " missing required key " + std::string(key)));
  if (!v->is_string()) return Result<std::string>::fail(invalid_args_text(key, command, type_error(*v, "a string")));
  return Result<std::string>::ok(v->get<std::string>());
}

Result<shell::OpenDialogOptions> decode_open_dialog_args(const json& args) {
  constexpr std::string_view cmd = "plugin:dialog|open";
  const json& o = options_of(args);
  if (!o.is_object()) return Result<shell::OpenDialogOptions>::fail(invalid_args_text("options", cmd, type_error(o, "an object")));
  shell::OpenDialogOptions out;
  std::string error;
  // The fields are read in this order, and || stops at the first failure, so error holds just that
  // one message.
  if (!read_optional(o, "title", out.title, cmd, error) || !read_optional(o, "directory", out.directory, cmd, error) ||
      !read_optional(o, "multiple", out.multiple, cmd, error) ||
      !read_optional(o, "defaultPath", out.default_path, cmd, error)) {
    return Result<shell::OpenDialogOptions>::fail(error);
  }
  auto filters = decode_filters(o, cmd);
  if (!filters) return Result<shell::OpenDialogOptions>::fail(filters.error);
  out.filters = std::move(*filters);
  return Result<shell::OpenDialogOptions>::ok(std::move(out));
}

Result<shell::SaveDialogOptions> decode_save_dialog_args(const json& args) {
  constexpr std::string_view cmd = "plugin:dialog|save";
  const json& o = options_of(args);
  if (!o.is_object()) return Result<shell::SaveDialogOptions>::fail(invalid_args_text("options", cmd, type_error(o, "an object")));
  shell::SaveDialogOptions out;
  std::string error;
  if (!read_optional(o, "title", out.title, cmd, error) || !read_optional(o, "defaultPath", out.default_path, cmd, error)) {
    return Result<shell::SaveDialogOptions>::fail(error);
  }
  auto filters = decode_filters(o, cmd);
  if (!filters) return Result<shell::SaveDialogOptions>::fail(filters.error);
  out.filters = std::move(*filters);
  return Result<shell::SaveDialogOptions>::ok(std::move(out));
}

Result<shell::MessageDialogOptions> decode_message_dialog_args(const json& args, std::string_view command) {
  auto message = decode_string_arg(args, "message", command);
  if (!message) return Result<shell::MessageDialogOptions>::fail(message.error);
  shell::MessageDialogOptions out;
  out.message = std::move(*message);
  if (const json* title = optional_key(args, "title")) {
    if (!title->is_string()) return Result<shell::MessageDialogOptions>::fail(invalid_args_text("title", command, type_error(*title, "a string")));
    out.title = title->get<std::string>();
  }
  if (const json* kind = optional_key(args, "kind")) {
    // A kind that is not a string is treated like an unknown name and gets the same list of
    // allowed variants.
    std::string k = kind->is_string() ? kind->get<std::string>() : "";
    if (k == "info") out.kind = shell::MessageKind::Info;
    else if (k == "warning") out.kind = shell::MessageKind::Warning;
    else if (k == "error") out.kind = shell::MessageKind::Error;
    else return Result<shell::MessageDialogOptions>::fail(invalid_args_text("kind", command, "unknown variant, expected one of `info`, `warning`, `error`"));
  }
  return Result<shell::MessageDialogOptions>::ok(std::move(out));
}

Result<std::string> decode_base64(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  if (text.size() % 4 == 1) return Result<std::string>::fail("invalid Base64 length");
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    int v = value(c);
    if (v < 0) return Result<std::string>::fail("invalid Base64 character");
    // Each character adds six bits, and whenever eight are pending their top eight become a byte.
    // For "TWE", T and W give twelve bits and emit 'M'; E brings the count to ten and emits 'a';
    // the last two bits are dropped. Only the low bits of buffer are ever read, so bits shifted
    // out of its top are not needed.
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xff);
    }
  }
  return Result<std::string>::ok(std::move(out));
}

Result<WriteFileArgs> decode_write_file_args(const json& args) {
  constexpr std::string_view cmd = "plugin:fs|write_file";
  auto path = decode_string_arg(args, "path", cmd);
  if (!path) return Result<WriteFileArgs>::fail(path.error);
  // An empty path is rejected here rather than passed on to the write.
  if (path->empty()) return Result<WriteFileArgs>::fail(invalid_args_text("path", cmd, "empty path"));
  const json* data = find_key(args, "data");
  if (!data) return Result<WriteFileArgs>::fail(invalid_args_text("data", cmd, "command " + std::string(cmd) + " missing required key data"));
  WriteFileArgs out{std::move(*path), {}};
  // data may be Base64 text or an array of byte values; both forms end in the same byte string.
  if (data->is_string()) {
    auto bytes = decode_base64(data->get_ref<const std::string&>());
    if (!bytes) return Result<WriteFileArgs>::fail(invalid_args_text("data", cmd, bytes.error));
    out.bytes = std::move(*bytes);
  } else if (data->is_array()) {
    out.bytes.reserve(data->size());
    for (const json& b : *data) {
      // Unsigned JSON numbers also count as integers. The range test leaves only values that fit
      // in one byte, and the cast below keeps that value.
      if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255) {
        return Result<WriteFileArgs>::fail(invalid_args_text("data", cmd, "every byte must be an integer from 0 to 255"));
      }
      out.bytes += static_cast<char>(b.get<int>());
    }
  } else {
    return Result<WriteFileArgs>::fail(invalid_args_text("data", cmd, type_error(*data, "Base64 text or a byte array")));
  }
  return Result<WriteFileArgs>::ok(std::move(out));
}

Result<int> decode_exit_code_args(const json& args) {
  const json* code = optional_key(args, "code");
  // An absent or null code means exit code 0.
  if (!code) return Result<int>::ok(0);
  if (!code->is_number_integer()) return Result<int>::fail(invalid_args_text("code", "plugin:process|exit", type_error(*code, "i32")));
  std::int64_t v = code->get<std::int64_t>();
  // The value is read as 64 bits first, so a number beyond int's range is reported instead of
  // wrapped.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    return Result<int>::fail(invalid_args_text("code", "plugin:process|exit", "integer out of range for i32"));
  }
  return Result<int>::ok(static_cast<int>(v));
}

// Empty names are rejected, as is any character other than letters, digits, '-', '/', ':' and '_'.
bool valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
              c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

namespace {
Result<std::uint64_t> decode_id(const json& args, std::string_view key, std::string_view command) {
  const json* v = find_key(args, key);
  if (!v) return Result<std::uint64_t>::fail(invalid_args_text(key, command, "command " + std::string(command) + " missing required key " + std::string(key)));
  // Unsigned numbers and non-negative signed ones pass; negative numbers, floats, strings and null
  // fail with the type error.
  bool whole = v->is_number_unsigned() || (v->is_number_integer() && v->get<std::int64_t>() >= 0);
  if (!whole) return Result<std::uint64_t>::fail(invalid_args_text(key, command, type_error(*v, "u32")));
  return Result<std::uint64_t>::ok(v->get<std::uint64_t>());
}

}  // namespace

Result<std::string> decode_event_name(const json& args, std::string_view command) {
  auto event = decode_string_arg(args, "event", command);
  // A failed string decode is returned unchanged; only a string that is present gets the character
  // check.
  if (event && !valid_event_name(*event)) {
    return Result<std::string>::fail(invalid_args_text("event", command,
        "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."));
  }
  return event;
}

Result<ListenArgs> decode_listen_args(const json& args) {
  constexpr std::string_view cmd = "plugin:event|listen";
  auto event = decode_event_name(args, cmd);
  if (!event) return Result<ListenArgs>::fail(event.error);
  auto handler = decode_id(args, "handler", cmd);
  if (!handler) return Result<ListenArgs>::fail(handler.error);
  // The handler id is kept as the full 64-bit value from decode_id, with no narrowing.
  return Result<ListenArgs>::ok({std::move(*event), *handler});
}

Result<EmitToArgs> decode_emit_to_args(const json& args) {
  using R = Result<EmitToArgs>;
  constexpr std::string_view cmd = "plugin:event|emit_to";
  const json* target = find_key(args, "target");
  if (!target) return R::fail(invalid_args_text("target", cmd, "command " + std::string(cmd) + " missing required key target"));
  if (!target->is_object()) return R::fail(invalid_args_text("target", cmd, type_error(*target, "an event target")));
  const json* kind = find_key(*target, "kind");
  if (!kind || !kind->is_string()) return R::fail(invalid_args_text("target", cmd, "an event target needs a kind"));
  const std::string k = kind->get<std::string>();
  EmitToArgs out;
  // "Any" reaches all windows, "App" reaches none, and the four labelled kinds reach one label;
  // only those four require a label.
  if (k == "Any") {
    out.target.reach = EventTarget::Reach::AllWindows;
  } else if (k == "App") {
    out.target.reach = EventTarget::Reach::NoWindow;
  } else if (k == "AnyLabel" || k == "Window" || k == "Webview" || k == "WebviewWindow") {
    const json* label = find_key(*target, "label");
    if (!label || !label->is_string()) {
      return R::fail(invalid_args_text("target", cmd, "an event target of kind " + k + " needs a label"));
    }
    out.target.reach = EventTarget::Reach::OneLabel;
    out.target.label = label->get<std::string>();
  } else {
    return R::fail(invalid_args_text("target", cmd, "unknown event target kind `" + k + "`"));
  }
  // The target is checked before the event name, so a request that is wrong in both reports the
  // target.
  auto event = decode_event_name(args, cmd);
  if (!event) return R::fail(event.error);
  out.event = std::move(*event);
  return R::ok(std::move(out));
}

Result<UnlistenArgs> decode_unlisten_args(const json& args) {
  constexpr std::string_view cmd = "plugin:event|unlisten";
  auto event = decode_event_name(args, cmd);
  if (!event) return Result<UnlistenArgs>::fail(event.error);
  auto id = decode_id(args, "eventId", cmd);
  if (!id) return Result<UnlistenArgs>::fail(id.error);
  return Result<UnlistenArgs>::ok({std::move(*event), *id});
}

Result<std::uint32_t> decode_rid_arg(const json& args, std::string_view command) {
  auto rid = decode_id(args, "rid", command);
  if (!rid) return Result<std::uint32_t>::fail(rid.error);
  // decode_id returns 64 bits, so values above 0xFFFFFFFF are rejected before narrowing.
  if (*rid > 0xFFFFFFFFu) return Result<std::uint32_t>::fail(invalid_args_text("rid", command, "the number is too large for u32"));
  return Result<std::uint32_t>::ok(static_cast<std::uint32_t>(*rid));
}

Result<DownloadArgs> decode_download_args(const json& args, std::string_view command) {
  // rid is checked before onEvent, so the first wrong key is the one reported.
  auto rid = decode_rid_arg(args, command);
  if (!rid) return Result<DownloadArgs>::fail(rid.error);
  auto channel = decode_id(args, "onEvent", command);
  if (!channel) return Result<DownloadArgs>::fail(channel.error);
  return Result<DownloadArgs>::ok({*rid, *channel});
}

}  // namespace qv
