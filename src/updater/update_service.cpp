/*
 * Checks the configured endpoints for a newer release and, once one is found, downloads, verifies
 * and installs its package. check_for_update walks the endpoints in order until one yields a
 * manifest that parses, compares its version with the running one and picks this platform's
 * package. The FoundUpdate it returns is what download_and_install later takes. HTTP, logging,
 * progress reporting and installation all come in as functions, so the code here does no I/O of
 * its own. The *_json helpers turn a FoundUpdate and the download events into the JSON text sent
 * to the page.
 */
#include "update_service.h"

#include "minisign_verify.h"

namespace qv::updater {

std::string updater_user_agent(std::string_view version) { return "quorvane-updater/" + std::string(version); }

Result<std::optional<FoundUpdate>> check_for_update(const UpdaterOptions& options, const HttpGet& get,
                                                    const UpdateLog& log) {
  using R = Result<std::optional<FoundUpdate>>;
  // Without this the loop below would not run and the caller would get the generic no-release text
  // instead of this specific one.
  if (options.settings.endpoints.empty()) return R::fail(kNoEndpointsText);

  // manifest stays empty until some endpoint answers with a body that parses; last_error keeps
  // only the latest transport or parse error, so a later endpoint's error replaces an earlier one.
  std::optional<UpdateManifest> manifest;
  std::optional<std::string> last_error;
  for (const std::string& url : options.settings.endpoints) {
    log(UpdateLogLevel::Debug, "checking for updates " + url);
    HttpRequest request{url, "application/json", options.user_agent, options.ca_file, "https"};
    Result<HttpResponse> response = get(request, {});
    if (!response) {
      log(UpdateLogLevel::Error, "failed to check for updates: " + response.error);
      last_error = response.error;
      continue;
    }
    // A 204 ends the whole check at once with no update, without asking the remaining endpoints.
    if (response->status == 204) return R::ok(std::nullopt);
    // Any other status outside 200-299 moves on without setting last_error, so if every endpoint
    // answers 500 the result is kNoValidReleaseText.
    if (response->status < 200 || response->status > 299) {
      log(UpdateLogLevel::Error, "update endpoint did not respond with a successful status code");
      continue;
    }
    Result<UpdateManifest> parsed = parse_update_manifest(response->body);
    if (!parsed) {
      log(UpdateLogLevel::Error, "failed to deserialize update response: " + parsed.error);
      last_error = parsed.error;
      continue;
    }
    // The first manifest that parses wins; later endpoints are not asked.
    manifest = std::move(*parsed);
    break;
  }
  if (!manifest) return R::fail(last_error ? *last_error : std::string(kNoValidReleaseText));

  // The running version may carry a leading "v", as in "v1.2.3", which is stripped before parsing.
  Result<Version> current = parse_version(strip_leading_v(options.current_version));
  if (!current) return R::fail("the program's own version is not a semantic version: " + current.error);
  // Only a strictly greater version counts: 1.2.3 against 1.2.3 gives no update.
  bool newer = compare_versions(manifest->version, *current) > 0;

  // The platform's package is looked for whether or not the release is newer. Only the
  // keys looked at are logged: the search ends at the first one the manifest serves.
  std::vector<std::string> tried;
  Result<ReleasePackage> package = find_release_package(*manifest, options.platform_keys, &tried);
  for (const std::string& key : tried) log(UpdateLogLevel::Debug, "looking for platform " + key);
  // Because the lookup comes before the newer test, a manifest without this platform's package
  // fails the check even when its release is not newer.
  if (!package) return R::fail(package.error);
  if (!newer) return R::ok(std::nullopt);

  FoundUpdate found;
  found.current_version = options.current_version;
  found.version = manifest->version_text;
  if (manifest->pub_date) found.date = format_rfc3339(*manifest->pub_date);
  found.body = manifest->notes;
  // raw can be moved out because manifest is a local that goes out of scope on return.
  found.raw_json = std::move(manifest->raw);
  found.package = std::move(*package);
  return R::ok(std::move(found));
}

std::string update_metadata_json(std::uint32_t rid, const FoundUpdate& update) {
  nlohmann::ordered_json out;
  out["rid"] = rid;
  out["currentVersion"] = update.current_version;
  out["version"] = update.version;
  // A missing date or body becomes JSON null rather than a missing key, so the page always
  // receives all six keys.
  out["date"] = update.date ? nlohmann::ordered_json(*update.date) : nlohmann::ordered_json(nullptr);
  out["body"] = update.body ? nlohmann::ordered_json(*update.body) : nlohmann::ordered_json(nullptr);
  out["rawJson"] = update.raw_json;
  // The replace handler substitutes invalid UTF-8 coming from the manifest instead of throwing
  // during dump.
  return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string started_event_json(std::optional<std::uint64_t> content_length) {
  nlohmann::ordered_json data;
  data["contentLength"] = content_length ? nlohmann::ordered_json(*content_length) : nlohmann::ordered_json(nullptr);
  nlohmann::ordered_json out;
  out["event"] = "Started";
  out["data"] = data;
  return out.dump();
}

std::string progress_event_json(std::uint64_t chunk_length) {
  nlohmann::ordered_json out;
  out["event"] = "Progress";
  out["data"] = {{"chunkLength", chunk_length}};
  return out.dump();
}

std::string finished_event_json() { return R"({"event":"Finished"})"; }

// The whole package is buffered in memory; every chunk the sink receives raises a progress event,
// and the first one also raises started with the length the server reported, if any.
Status download_and_install(const FoundUpdate& update, const UpdaterOptions& options, const HttpGet& get,
                            const DownloadEvents& events, const InstallPackage& install, const UpdateLog& log) {
  // Unlike the manifest request, the package URL may be plain http as well as https; the bytes are
  // checked against the signature afterwards.
  HttpRequest request{update.package.url, "application/octet-stream", options.user_agent, options.ca_file, "http,https"};
  std::string bytes;
  bool first = true;
  BodySink sink = [&](std::string_view piece, std::optional<std::uint64_t> content_length) {
    if (first) {
      first = false;
      events.started(content_length);
    }
    bytes.append(piece);
    events.progress(piece.size());
    return true;
  };
  log(UpdateLogLevel::Info, "downloading the update " + update.version + " from " + update.package.url);
  Result<HttpResponse> response = get(request, sink);
  // On these failures started and progress may already have fired, but finished is never raised.
  if (!response) return Status::fail(response.error);
  if (response->status < 200 || response->status > 299) {
    return Status::fail("Download request failed with status: " + std::to_string(response->status));
  }
  events.finished();

  // Nothing is written or started before the signature holds.
  if (Status verified = verify_package_signature(bytes, update.package.signature, options.settings.pubkey); !verified) {
    log(UpdateLogLevel::Error, "the update package's signature did not verify: " + *verified.error);
    return verified;
  }
  // The kind is taken from the downloaded bytes themselves, not from the URL.
  Result<PackageKind> kind = detect_package_kind(bytes);
  if (!kind) return Status::fail(kind.error);
  log(UpdateLogLevel::Info, std::string("installing the verified ") + package_kind_name(*kind) + " of " + update.version);
  return install(*kind, bytes);
}

}  // namespace qv::updater
