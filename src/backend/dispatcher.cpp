/*
 * Routes a page invocation by command name and turns typed arguments and Results into answers.
 * get_changelog is answered on the calling thread. The seven commands in kSpawnedCommands are
 * moved, together with the app handle, into a task given to spawn_task. Each runner pulls its
 * argument through find_argument and its typed helpers; on a missing or mistyped key these reject
 * the invocation themselves and return nothing, so the runner simply stops. answer resolves with
 * to_json of a successful value and otherwise rejects with the Result's error text.
 */
#include "dispatcher.h"

#include <exception>
#include <optional>
#include <vector>

#include "changelog.h"
#include "commands.h"
#include "json_writer.h"
#include "worker_pool.h"

namespace qv {

namespace {

using json = nlohmann::json;

// How serde-style decoders name a value that has the wrong type.
std::string describe_unexpected(const json& value) {
  // The wording depends on the JSON type. For example, 5 gives "integer `5`", and "x" gives
  // "string \"x\"" because dump keeps the quotes.
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case json::value_t::string: return "string " + value.dump();
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    // Any remaining JSON type, such as binary or discarded, is described only as "value".
    default: return "value";
  }
}

void reject_argument(Invocation& inv, const char* key, const std::string& cause) {
  // Produces, for example, "invalid args `zipPath` for command `analyze_zip`: " followed by the
  // cause.
  inv.responder.reject("invalid args `" + std::string(key) + "` for command `" + inv.command + "`: " + cause);
}

// The keyed argument's value, or nothing after answering that the key is missing.
const json* find_argument(Invocation& inv, const char* key) {
  // Arguments that are not an object are treated as if the key were missing.
  if (inv.args.is_object()) {
    const auto it = inv.args.find(key);
    if (it != inv.args.end()) return &*it;
  }
  reject_argument(inv, key, "command " + inv.command + " missing required key " + key);
  return nullptr;
}

std::optional<std::string> string_argument(Invocation& inv, const char* key) {
  const json* value = find_argument(inv, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) {
    reject_argument(inv, key, "invalid type: " + describe_unexpected(*value) + ", expected a string");
    return std::nullopt;
  }
  return value->get<std::string>();
}

std::optional<std::vector<std::string>> string_list_argument(Invocation& inv, const char* key) {
  const json* value = find_argument(inv, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_array()) {
    reject_argument(inv, key, "invalid type: " + describe_unexpected(*value) + ", expected a sequence");
    return std::nullopt;
  }
  std::vector<std::string> out;
  out.reserve(value->size());
  // The first non-string element rejects the whole list and is the one described.
  for (const json& element : *value) {
    if (!element.is_string()) {
      reject_argument(inv, key, "invalid type: " + describe_unexpected(element) + ", expected a string");
      return std::nullopt;
    }
    out.push_back(element.get<std::string>());
  }
  return out;
}

template <class T>
void answer(Responder& responder, const Result<T>& result) {
  // Every successful Result type used here must have a to_json overload.
  if (result) {
    responder.resolve(to_json(*result));
  } else {
    responder.reject(result.error);
  }
}

using Runner = void (*)(const AppHandle& app, Invocation& inv);

// The command is a template parameter, so the table's lambdas capture nothing and convert to the
// plain Runner pointer.
template <Result<BatchResult> (*Command)(const AppHandle&, const std::string&, const PdfAnalyzer&)>
void run_analysis(const AppHandle& app, Invocation& inv, const char* key) {
  // This runner always passes engine_analyzer(), never another analyzer.
  if (auto arg = string_argument(inv, key)) answer(inv.responder, Command(app, *arg, engine_analyzer()));
}

template <Result<std::uint64_t> (*Command)(const std::string&)>
void run_count(Invocation& inv, const char* key) {
  if (auto arg = string_argument(inv, key)) answer(inv.responder, Command(*arg));
}

struct CommandEntry {
  std::string_view name;
  Runner run;
};

const CommandEntry kSpawnedCommands[] = {
    {"analyze_folder", [](const AppHandle& app, Invocation& inv) { run_analysis<analyze_folder>(app, inv, "folderPath"); }},
    {"analyze_files",
     [](const AppHandle& app, Invocation& inv) {
       // analyze_files takes a list, so it has its own runner; it relies on the default analyzer
       // argument.
       if (auto arg = string_list_argument(inv, "filePaths")) answer(inv.responder, analyze_files(app, *arg));
     }},
    {"analyze_zip", [](const AppHandle& app, Invocation& inv) { run_analysis<analyze_zip>(app, inv, "zipPath"); }},
    {"analyze_rar", [](const AppHandle& app, Invocation& inv) { run_analysis<analyze_rar>(app, inv, "rarPath"); }},
    {"count_pdfs_in_folder", [](const AppHandle&, Invocation& inv) { run_count<count_pdfs_in_folder>(inv, "folderPath"); }},
    {"count_pdfs_in_zip", [](const AppHandle&, Invocation& inv) { run_count<count_pdfs_in_zip>(inv, "zipPath"); }},
    {"count_pdfs_in_rar", [](const AppHandle&, Invocation& inv) { run_count<count_pdfs_in_rar>(inv, "rarPath"); }},
};

const AppHandle& app_or_empty(const std::shared_ptr<const AppHandle>& app) {
  // The function-local static empty handle lets a null app still produce a usable handle: no emit
  // function and an empty resource_dir.
  static const AppHandle empty;
  return app ? *app : empty;
}

}  // namespace

std::string command_not_found_text(std::string_view command) {
  return "command " + std::string(command) + " not found";
}

bool dispatch_command(std::shared_ptr<const AppHandle> app, Invocation invocation) {
  // Exact, byte-for-byte names: no trimming, no case folding.
  if (invocation.command == "get_changelog") {
    answer(invocation.responder, get_changelog(app_or_empty(app)));
    return true;
  }
  for (const CommandEntry& entry : kSpawnedCommands) {
    if (invocation.command != entry.name) continue;
    // The app, the invocation and the runner are moved into the task. The loop returns right
    // after, so the moved-from invocation is never touched again. mutable is needed because a
    // runner takes the invocation by non-const reference.
    spawn_task([app = std::move(app), inv = std::move(invocation), run = entry.run]() mutable {
      try {
        run(app_or_empty(app), inv);
      } catch (const std::exception& e) {
        // Only an internal fault (such as running out of memory) gets here; the page
        // still receives its one answer instead of waiting for ever.
        inv.responder.reject(std::string("分析失败: ") + e.what());
      }
    });
    return true;
  }
  // Nothing has been answered in this case; the caller owns the reply.
  return false;
}

}  // namespace qv
