// quorvane-invoke COMMAND [ARGS-JSON]
//
// Runs one back-end command through the same dispatcher and worker pool the window
// uses. Prints every event broadcast meanwhile as "event NAME PAYLOAD-JSON", then
// "ok ANSWER-JSON" or "error ERROR-TEXT-AS-JSON-STRING". Exit code 0 after ok, 1 after
// error, 2 on wrong usage. The resource directory is the directory of this program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "dispatcher.h"
#include "json_writer.h"

namespace {

std::mutex g_out_mutex;

void print_line(const std::string& line) {
  std::lock_guard lock(g_out_mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::filesystem::path program_dir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

int usage() {
  std::fputs("usage: quorvane-invoke COMMAND [ARGS-JSON]\n", stderr);
  return 2;
}

struct Answer {
  bool ok = false;
  std::string text;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return usage();
  nlohmann::json args = nlohmann::json::object();
  if (argc == 3) {
    args = nlohmann::json::parse(argv[2], nullptr, false);
    if (args.is_discarded() || !args.is_object()) {
      std::fputs("quorvane-invoke: ARGS-JSON must be a JSON object\n", stderr);
      return usage();
    }
  }

  auto app = std::make_shared<qv::AppHandle>();
  app->resource_dir = program_dir();
  app->emit = [](const std::string& event, const std::string& payload) { print_line("event " + event + " " + payload); };

  auto promise = std::make_shared<std::promise<Answer>>();
  std::future<Answer> answered = promise->get_future();
  qv::Invocation inv;
  inv.command = argv[1];
  inv.args = std::move(args);
  inv.window_label = "main";
  inv.responder.resolve = [promise](std::string json) { promise->set_value({true, std::move(json)}); };
  inv.responder.reject = [promise](std::string error) { promise->set_value({false, std::move(error)}); };

  const std::string command = inv.command;
  Answer answer;
  if (qv::dispatch_command(app, std::move(inv))) {
    answer = answered.get();
  } else {
    answer = {false, qv::command_not_found_text(command)};
  }
  print_line(answer.ok ? "ok " + answer.text : "error " + qv::json_string(answer.text));
  // Leave without running static destructors: a worker thread may still be tearing
  // down its finished task.
  std::_Exit(answer.ok ? 0 : 1);
}
