#include "app_config.h"

namespace qv {

namespace {

constexpr const char* kUpdateEndpoint = "https://releases.talmek.cn/quorvane/latest.json";
constexpr const char* kReleasePublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMjlDRDA2NjAwN0FEREVGQQpSV1Q2M3EwSFlBYk5LUzE1VEN6UHdBakFtdUMv"
    "Qjd0Qk42T2l6NVRQcVlXU1hZcTNYNmVlVlBYbQo=";

}  // namespace

AppContext build_app_context(EmbeddedAssets assets) {
  AppContext context;
  // The release manifest on our update server and the public key of the release
  // signing key (the Base64 of its minisign public-key file; the secret key never
  // leaves the release machine).
  context.config.updater.endpoints = {kUpdateEndpoint};
  context.config.updater.pubkey = kReleasePublicKey;
  context.config.updater.windows_install_mode = "passive";
  context.config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                                 "icons/icon.ico"};
  context.package_name = context.config.product_name;
  context.package_version = SemanticVersion{1, 6, 3};
  context.default_window_icon = built_window_icon();
  context.assets = assets;
  context.allow_list = build_command_allow_list();
  return context;
}

}  // namespace qv
