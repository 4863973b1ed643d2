#pragma once
// The program reads no command line of its own. Three switches exist for the
// end-to-end tests only: --automation lets a WebDriver session drive the window,
// --data-dir=PATH keeps the web view's storage in a folder of the test's, and
// --dialog-answers=PATH (honoured only together with --automation) answers the native
// dialogs from a queue file instead of opening them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct LaunchSwitches {
  bool automation = false;
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::filesystem::path> dialog_answers;  // set only with automation
};

// Unknown arguments are ignored, as is an empty data folder.
LaunchSwitches parse_launch_switches(const std::vector<std::string>& args);

}  // namespace qv
