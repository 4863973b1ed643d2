/*
 * Lets native dialogs be answered from a queue file during tests. take_scripted_answer pops the
 * first non-blank line as JSON and rewrites the remainder, and log_scripted_dialog records each
 * dialog request beside the queue.
 */
#include "dialog_script.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace qv {

std::optional<nlohmann::json> take_scripted_answer(const DialogScript& script) {
  std::ifstream in(script.answers, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Lines holding only spaces, tabs or carriage returns are dropped, so they never count as
    // answers.
    if (line.find_first_not_of(" \t\r") != std::string::npos) lines.push_back(line);
  }
  in.close();
  if (lines.empty()) return std::nullopt;

  // The rest goes back through a new file, so a reader never sees half a queue.
  std::filesystem::path rest = script.answers.string() + ".rest";
  {
    std::ofstream out(rest, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 1; i < lines.size(); ++i) out << lines[i] << '\n';
  }
  std::error_code ec;
  // Renaming over the queue replaces it in one step; a failure is kept in ec and not reported.
  std::filesystem::rename(rest, script.answers, ec);

  nlohmann::json answer = nlohmann::json::parse(lines.front(), nullptr, false);
  // A line that is not JSON still leaves the queue, but it yields a JSON null rather than nothing.
  if (answer.is_discarded()) return nlohmann::json(nullptr);
  return answer;
}

void log_scripted_dialog(const DialogScript& script, const std::string& kind, const nlohmann::json& args) {
  std::ofstream out(script.log(), std::ios::binary | std::ios::app);
  nlohmann::json line = {{"dialog", kind}, {"args", args}};
  // The replace handler substitutes invalid UTF-8 in the arguments instead of letting dump throw.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace qv
