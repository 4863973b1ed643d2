#pragma once
// The release manifest an update endpoint answers with, and the choice of this
// platform's package in it.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "result.h"
#include "rfc3339.h"
#include "semver.h"

namespace qv::updater {

struct ReleasePackage {
  std::string url;
  std::string signature;  // Base64 of the whole minisign signature file
};

struct UpdateManifest {
  Version version;
  std::string version_text;  // as written, without leading "v"
  std::optional<std::string> notes;
  std::optional<Timestamp> pub_date;
  std::optional<std::map<std::string, ReleasePackage>> platforms;
  std::optional<ReleasePackage> package;  // top-level "url" and "signature"
  nlohmann::ordered_json raw;              // the whole manifest as received
};

// The body of a successful answer. The error is the reason the body is not a valid
// manifest ("invalid value for `pub_date`: …", "the `url` field was not set on the
// updater response", …).
Result<UpdateManifest> parse_update_manifest(std::string_view body);

// Platform keys in the order they are tried: "{os}-{arch}-{kind}" first when the
// installer kind is known, then "{os}-{arch}".
std::vector<std::string> platform_keys(std::string_view os, std::string_view arch,
                                       std::optional<std::string_view> installer_kind);

// The first key the manifest has a package for (without "platforms" the top-level
// package serves every key). `tried` receives every key looked at, in order.
Result<ReleasePackage> find_release_package(const UpdateManifest& manifest, const std::vector<std::string>& keys,
                                            std::vector<std::string>* tried = nullptr);

// "None of the fallback platforms `["a", "b"]` were found in the response `platforms` object"
std::string no_platform_text(const std::vector<std::string>& keys);

}  // namespace qv::updater
