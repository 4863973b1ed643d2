#pragma once
// Answers for the native dialogs in end-to-end tests. Driving GTK's own file choosers
// by synthetic input is not reliable on a virtual display, so a test run started with
// --automation may name a queue file: each dialog then takes the next answer from it
// instead of opening, and what the dialog would have asked is appended to a log file
// beside it, for the test to check. Without both switches nothing here is used.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qv {

struct DialogScript {
  std::filesystem::path answers;  // JSON values, one per line, taken first to last
  std::filesystem::path log() const { return answers.string() + ".log"; }
};

// Takes the first answer off the queue (the file keeps the rest). Nothing when the
// queue is empty or missing; an unreadable line counts as no answer (cancel).
std::optional<nlohmann::json> take_scripted_answer(const DialogScript& script);

// Appends {"dialog": kind, "args": args} as one line to the log.
void log_scripted_dialog(const DialogScript& script, const std::string& kind, const nlohmann::json& args);

}  // namespace qv
