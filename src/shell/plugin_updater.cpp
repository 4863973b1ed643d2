// The self-update plugin. The update service itself (manifest check, signed
// download, installer start) is not part of this build yet: every call is answered
// with one plain text.
#include "plugins.h"

namespace qv {

Plugin make_updater_plugin() {
  Plugin p;
  p.name = "updater";
  p.handle = [](AppRuntime&, PluginCall call) {
    call.responder.reject("the update service is not available in this build");
  };
  return p;
}

}  // namespace qv
