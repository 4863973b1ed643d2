#pragma once
// The program reads no command line of its own. Three switches exist for the
// end-to-end tests only: --automation lets a WebDriver session drive the window,
// --data-dir=PATH keeps the web view's storage in a folder of the test's, and
// --dialog-answers=PATH (honoured only together with --automation) answers the native
// dialogs from a queue file instead of opening them.
//
// Test-only updater route: when, and only when, the program runs with --automation,
// the environment variable QUORVANE_UPDATER_TEST_SETTINGS may name a JSON file that
// replaces the compiled-in updater endpoints and public key and names the
// certificate authority of the test's local HTTPS server:
//   {"endpoints": ["https://127.0.0.1:PORT/latest.json"], "pubkey": "…", "caFile": "…"}
// Nothing else changes: endpoints must still be https (else the set-up step fails as
// for the compiled-in settings), certificate and host-name checks stay on (only the
// trusted authority is the test's), and every package must still verify against the
// key in force. A normal start (no --automation) ignores the variable.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv {

inline constexpr const char* kUpdaterTestSettingsVariable = "QUORVANE_UPDATER_TEST_SETTINGS";

struct LaunchSwitches {
  bool automation = false;
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::filesystem::path> dialog_answers;  // set only with automation
};

// Unknown arguments are ignored, as is an empty data folder.
LaunchSwitches parse_launch_switches(const std::vector<std::string>& args);

// The updater test settings file of a test run: the variable's value when the
// program runs with --automation and the value is not empty; otherwise nothing.
std::optional<std::filesystem::path> updater_test_settings_file(const LaunchSwitches& switches,
                                                                const char* variable_value);

}  // namespace qv
