#pragma once
// HTTPS requests of the update service, over libcurl. Certificate and host-name
// checks are always on; the trusted authorities are the system's unless a test run
// names its own file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace qv::updater {

struct HttpRequest {
  std::string url;
  std::string accept;      // the Accept header
  std::string user_agent;
  std::optional<std::filesystem::path> ca_file;  // replaces the system's authorities
  // The schemes the request (and every redirect) may use: "https" for the manifest;
  // "http,https" for a package, whose signature is checked anyway.
  std::string protocols = "https";
};

struct HttpResponse {
  long status = 0;
  std::string body;  // empty when the body went to a sink
};

// Receives the body piece by piece, but only of a successful (2xx) answer; the size
// from Content-Length when the answer has one. Returning false stops the transfer.
using BodySink = std::function<bool(std::string_view piece, std::optional<std::uint64_t> content_length)>;

// A GET request. Fails only when no answer came (connection, TLS or transfer
// failure); any status is an answer. Without a sink the body is collected.
Result<HttpResponse> http_get(const HttpRequest& request, const BodySink& sink = {});

// Where the answer comes from: the real client, or a stand-in in tests.
using HttpGet = std::function<Result<HttpResponse>(const HttpRequest&, const BodySink&)>;

}  // namespace qv::updater
