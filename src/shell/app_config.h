#pragma once
// The program's whole configuration, compiled in and built once at start-up together
// with the embedded assets, the page's permission sets and the window icon.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "command_allow_list.h"
#include "embedded_assets.h"
#include "updater_settings.h"

namespace qv {

struct WindowSettings {
  std::string label = "main";
  bool create_at_start = true;
  std::string url = "index.html";
  std::string title = "quorvane";
  double width = 1440;
  double height = 900;
  bool drag_drop_enabled = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
  bool focusable = true;
  bool shadow = true;
  bool center = false;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  bool incognito = false;
  bool zoom_hotkeys_enabled = false;
  bool use_https_scheme = false;
  bool allow_link_preview = true;
};

using updater::UpdaterSettings;

struct SemanticVersion {
  unsigned major = 0, minor = 0, patch = 0;
};

struct AppConfig {
  std::string product_name = "quorvane";
  std::string version = "1.6.3";
  std::string identifier = "cn.talmek.quorvane";
  WindowSettings window;
  std::string frontend_dist = "../dist";
  std::string dev_url = "http://127.0.0.1:5183";
  std::string content_security_policy;  // none
  UpdaterSettings updater;
  std::vector<std::string> bundle_icons;
};

struct WindowIcon {
  unsigned width = 0, height = 0;
  std::span<const std::uint8_t> rgba;  // straight (not premultiplied) RGBA rows
};

struct AppContext {
  AppConfig config;
  std::string package_name;
  SemanticVersion package_version;
  WindowIcon default_window_icon;
  EmbeddedAssets assets;
  CommandAllowList allow_list;
};

// The compiled-in 32 x 32 window icon made at build time.
WindowIcon built_window_icon();

AppContext build_app_context(EmbeddedAssets assets);

}  // namespace qv
