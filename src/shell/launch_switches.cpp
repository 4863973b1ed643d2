/*
 * Reads the test switches from the argument list and decides which test-only paths apply; both
 * depend on --automation being given.
 */
#include "launch_switches.h"

namespace qv {

LaunchSwitches parse_launch_switches(const std::vector<std::string>& args) {
  LaunchSwitches out;
  const std::string data_prefix = "--data-dir=";
  const std::string answers_prefix = "--dialog-answers=";
  for (const std::string& a : args) {
    if (a == "--automation") {
      out.automation = true;
    } else if (a.rfind(data_prefix, 0) == 0 && a.size() > data_prefix.size()) {
      out.data_dir = std::filesystem::absolute(a.substr(data_prefix.size()));
    } else if (a.rfind(answers_prefix, 0) == 0 && a.size() > answers_prefix.size()) {
      out.dialog_answers = std::filesystem::absolute(a.substr(answers_prefix.size()));
    }
  }
  // The answers path is dropped after the loop, so the order of the switches does not matter.
  if (!out.automation) out.dialog_answers.reset();
  return out;
}

}  // namespace qv

namespace qv {

std::optional<std::filesystem::path> updater_test_settings_file(const LaunchSwitches& switches,
                                                                const char* variable_value) {
  // A null or empty variable counts as unset.
  if (!switches.automation || !variable_value || !*variable_value) return std::nullopt;
  return std::filesystem::absolute(variable_value);
}

}  // namespace qv
