#pragma once
// The two calls of the self-update service: the check against the release
// manifest, and the download of the found package with its progress events, the
// signature check and the installation. Independent of the shell: requests go
// through an HttpGet, log lines through a sink, and the installation through a
// function of the platform.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "http_client.h"
#include "package_kind.h"
#include "result.h"
#include "update_manifest.h"
#include "updater_settings.h"

namespace qv::updater {

enum class UpdateLogLevel { Error, Warn, Info, Debug };
using UpdateLog = std::function<void(UpdateLogLevel level, const std::string& message)>;

struct UpdaterOptions {
  UpdaterSettings settings;
  std::string current_version;             // the running program's version
  std::string user_agent;                  // names the update component and its version
  std::vector<std::string> platform_keys;  // tried in order
  std::optional<std::filesystem::path> ca_file;  // a test run's certificate authority
};

// A newer release with a package for this platform, kept by the shell under a handle.
struct FoundUpdate {
  std::string current_version;
  std::string version;  // without leading "v"
  std::optional<std::string> date;  // RFC 3339
  std::optional<std::string> body;  // the release notes
  nlohmann::ordered_json raw_json;
  ReleasePackage package;
};

inline constexpr const char* kNoEndpointsText = "Updater does not have any endpoints set.";
inline constexpr const char* kNoValidReleaseText = "Could not fetch a valid release JSON from the remote";

// The user agent of this program's update component.
std::string updater_user_agent(std::string_view version);

// Nothing when there is no newer release (or an endpoint answered 204).
Result<std::optional<FoundUpdate>> check_for_update(const UpdaterOptions& options, const HttpGet& get,
                                                    const UpdateLog& log);

// The check's answer to the page: rid, currentVersion, version, date, body, rawJson.
std::string update_metadata_json(std::uint32_t rid, const FoundUpdate& update);

struct DownloadEvents {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::uint64_t chunk_length)> progress;
  std::function<void()> finished;
};

// The page's channel messages for the three events.
std::string started_event_json(std::optional<std::uint64_t> content_length);
std::string progress_event_json(std::uint64_t chunk_length);
std::string finished_event_json();

// Downloads the package with events, verifies its signature and, only then, hands it
// with its kind to `install`.
using InstallPackage = std::function<Status(PackageKind kind, std::string_view bytes)>;
Status download_and_install(const FoundUpdate& update, const UpdaterOptions& options, const HttpGet& get,
                            const DownloadEvents& events, const InstallPackage& install, const UpdateLog& log);

}  // namespace qv::updater
