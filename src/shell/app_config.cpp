#include "app_config.h"

namespace qv {

AppContext build_app_context(EmbeddedAssets assets) {
  AppContext context;
  // The update endpoint and the release signing key are set with the self-update
  // service; until then the service answers every call with its not-available text.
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
