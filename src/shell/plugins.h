#pragma once
// The shell's plugins: each turns the page's plugin commands into native work. The
// opener, dialog, file-system, OS and process plugins are added at start-up; the
// self-update plugin by the set-up step once the event loop runs; `event` and `app`
// are part of the shell itself.
#include <string>
#include <vector>

#include "app_runtime.h"
#include "result.h"

namespace qv {

Plugin make_opener_plugin();
Plugin make_dialog_plugin();
Plugin make_fs_plugin();
Plugin make_os_plugin();
Plugin make_process_plugin();
// The self-update plugin from the runtime's configuration (or a test run's stand-in
// settings); fails when the settings are refused (an endpoint that is not https).
Result<Plugin> make_updater_plugin(const AppRuntime& runtime);
Plugin make_event_plugin();
Plugin make_app_plugin();
Plugin make_resources_plugin();

// The open and save dialogs' answer: null when cancelled, else the path or (for a
// multiple choice) the list. File names are bytes and need not be UTF-8; such names
// reach the page converted lossily.
std::string dialog_paths_json(const std::vector<std::string>& paths, bool many);

// The answer to a granted command that this program does not carry out.
std::string unsupported_command_text(const std::string& plugin, const std::string& command);

// The OS plugin's page script: the platform name as a global object of the page.
std::string os_page_script(const std::string& platform_name);
// The name of this operating system as the page knows it ("linux", "windows", "macos").
std::string platform_name();

}  // namespace qv
