#pragma once
// The self-update service's settings: compiled into the program's configuration.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace qv::updater {

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // manifest URLs, tried in order; https only
  std::string pubkey;                  // Base64 of a whole minisign public-key file
  std::string windows_install_mode = "passive";
};

inline constexpr const char* kInsecureEndpointText =
    "The configured updater endpoint must use a secure protocol like `https`.";

// Refuses settings with an endpoint that is not an https URL.
Status validate_updater_settings(const UpdaterSettings& settings);

// What a test run may put in place of the compiled-in settings: other endpoints
// (still https only), another public key and the certificate authority its local
// server's certificate comes from. A JSON file:
//   {"endpoints": ["https://127.0.0.1:PORT/latest.json"], "pubkey": "…", "caFile": "/path/ca.pem"}
struct UpdaterTestSettings {
  UpdaterSettings settings;
  std::filesystem::path ca_file;
};

Result<UpdaterTestSettings> load_updater_test_settings(const std::filesystem::path& file);

}  // namespace qv::updater
