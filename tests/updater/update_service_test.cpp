// The service's two calls against a stand-in for the network: the endpoint loop
// with its log lines and failure texts, and the download with its events, the
// signature check before anything is installed and the package kinds.
#include <gtest/gtest.h>

#include <map>

#include "signed_fixtures.h"
#include "update_service.h"

namespace u = qv::updater;

namespace {

// One canned answer for a URL: an empty status makes the fake fail with `error` instead of
// answering, and `content_length` false makes a download report an unknown length.
struct Reply {
  std::optional<long> status;  // nothing: no answer at all
  std::string body;
  std::string error = "error sending request for url: connection refused";
  bool content_length = true;
};

// Answers by URL and remembers the requests.
struct FakeServer {
  // Keyed by the exact URL string, so a request for any other URL fails with "no route".
  std::map<std::string, Reply> replies;
  // Every request is recorded in call order, including ones that fail, so tests can count how many
  // endpoints were asked.
  std::vector<u::HttpRequest> requests;

  // The callable captures `this`, so the FakeServer must outlive every call made through it.
  u::HttpGet get() {
    return [this](const u::HttpRequest& request, const u::BodySink& sink) -> qv::Result<u::HttpResponse> {
      requests.push_back(request);
      auto it = replies.find(request.url);
      if (it == replies.end() || !it->second.status) {
        // An unknown URL and a reply without a status both fail the call itself, which the service
        // sees as a transport error rather than an HTTP status.
        return qv::Result<u::HttpResponse>::fail(it == replies.end() ? "no route" : it->second.error);
      }
      const Reply& r = it->second;
      // Only 200 through 299 count as success, matching the 204, 404 and 5xx cases the tests rely
      // on.
      bool ok = *r.status >= 200 && *r.status <= 299;
      // A request without a sink, as for the manifest, gets the body back in the response; a
      // failed download gets only its status, so none of its body ever reaches the sink.
      if (!sink || !ok) return qv::Result<u::HttpResponse>::ok({*r.status, sink ? "" : r.body});
      std::optional<std::uint64_t> length;
      if (r.content_length) length = r.body.size();
      // The body goes to the sink in 16384-byte slices with the same total each time; a 70004-byte
      // body gives four slices of 16384 and then one of 4468.
      for (std::size_t at = 0; at < r.body.size(); at += 16384) sink(std::string_view(r.body).substr(at, 16384), length);
      return qv::Result<u::HttpResponse>::ok({*r.status, ""});
    };
  }
};

// Collects log lines as text, prefixing debug-level lines with "debug: " so tests can tell levels
// apart by exact match.
struct Log {
  std::vector<std::string> lines;
  u::UpdateLog sink() {
    return [this](u::UpdateLogLevel level, const std::string& m) {
      lines.push_back((level == u::UpdateLogLevel::Debug ? "debug: " : "") + m);
    };
  }
  bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

// Options shared by every test: the given endpoints, the base64 of release.pub as the key, current
// version 1.6.3 and two platform keys.
u::UpdaterOptions options(std::vector<std::string> endpoints) {
  u::UpdaterOptions o;
  o.settings.endpoints = std::move(endpoints);
  o.settings.pubkey = fixture::base64(fixture::read_signed_fixture("release.pub"));
  o.current_version = "1.6.3";
  o.user_agent = u::updater_user_agent("1.6.3");
  // The installer-specific key comes first; the tests expect it to be tried and logged before the
  // plain key.
  o.platform_keys = {"linux-x86_64-deb", "linux-x86_64"};
  return o;
}

// Builds a manifest with one package under the given platform key; the version text goes in
// verbatim, so "v1.7.0" exercises the leading-v handling.
std::string manifest(const std::string& version, const std::string& platform = "linux-x86_64") {
  return R"({"version": ")" + version + R"(", "notes": "新版本", "pub_date": "2025-03-01T08:30:00Z", "platforms": {")" +
         platform + R"(": {"url": "https://updates.invalid/p.tar.gz", "signature": "c2ln"}}})";
}

const std::string kFirst = "https://one.invalid/latest.json";
const std::string kSecond = "https://two.invalid/latest.json";

}  // namespace

TEST(UpdateCheck, AsksEachEndpointForJsonAndAnswersANewerRelease) {
  FakeServer server;
  server.replies[kFirst] = {200, manifest("v1.7.0")};
  Log log;
  auto found = u::check_for_update(options({kFirst}), server.get(), log.sink());
  // The outer result says whether the check succeeded and the inner optional says whether a newer
  // release exists; both must hold here.
  ASSERT_TRUE(found.has_value()) << found.error;
  ASSERT_TRUE(found->has_value());
  const u::FoundUpdate& update = **found;
  EXPECT_EQ(update.version, "1.7.0");
  EXPECT_EQ(update.current_version, "1.6.3");
  EXPECT_EQ(update.date.value_or(""), "2025-03-01T08:30:00Z");
  EXPECT_EQ(update.body.value_or(""), "新版本");
  EXPECT_EQ(update.package.url, "https://updates.invalid/p.tar.gz");
  // raw_json keeps the manifest as sent, so the leading "v" that `version` drops is still present
  // here.
  EXPECT_EQ(update.raw_json["version"], "v1.7.0");
  ASSERT_EQ(server.requests.size(), 1u);
  EXPECT_EQ(server.requests[0].accept, "application/json");
  EXPECT_EQ(server.requests[0].user_agent, "quorvane-updater/1.6.3");
  EXPECT_EQ(server.requests[0].protocols, "https");
  // Both keys are logged because the manifest only serves the plain key, so the installer key is
  // tried and missed first.
  EXPECT_TRUE(log.has("debug: looking for platform linux-x86_64-deb"));
  EXPECT_TRUE(log.has("debug: looking for platform linux-x86_64"));
}

TEST(UpdateCheck, AnswersNothingWithoutANewerRelease) {
  // Equal versions with and without a leading v, an older release and a pre-release of the current
  // version, which orders below 1.6.3, all count as not newer.
  for (const char* version : {"1.6.3", "v1.6.3", "1.6.2", "1.6.3-rc.1"}) {
    FakeServer server;
    server.replies[kFirst] = {200, manifest(version)};
    auto found = u::check_for_update(options({kFirst}), server.get(), Log().sink());
    ASSERT_TRUE(found.has_value()) << version << ": " << found.error;
    EXPECT_FALSE(found->has_value()) << version;
  }
  // 204 ends the loop at once: the second endpoint is never asked.
  FakeServer server;
  // 204 is a success status without a manifest, and it is answered as "no update" rather than as a
  // failure.
  server.replies[kFirst] = {204, ""};
  server.replies[kSecond] = {200, manifest("9.0.0")};
  auto found = u::check_for_update(options({kFirst, kSecond}), server.get(), Log().sink());
  ASSERT_TRUE(found.has_value());
  EXPECT_FALSE(found->has_value());
  EXPECT_EQ(server.requests.size(), 1u);
}

TEST(UpdateCheck, GoesOnToTheNextEndpointAndReportsTheLastFailure) {
  struct Case {
    const char* what;
    Reply first, second;
    std::string outcome;       // "found" or the failure text
    std::string first_log;     // the line logged for the first endpoint
  };
  const std::string good = manifest("1.7.0");
  // In each case the first endpoint fails, so the second is always asked; the outcome is "found"
  // if it succeeds and otherwise the reported failure text.
  for (const Case& c : std::vector<Case>{
           {"unreachable, then good", {std::nullopt, "", "connection refused"}, {200, good}, "found",
            "failed to check for updates: connection refused"},
           {"server error, then good", {500, "oops"}, {200, good}, "found",
            "update endpoint did not respond with a successful status code"},
           {"not a manifest, then good", {200, "<html>"}, {200, good}, "found",
            "failed to deserialize update response: the response is not valid JSON"},
           {"only unsuccessful statuses", {404, ""}, {503, ""}, "Could not fetch a valid release JSON from the remote",
            "update endpoint did not respond with a successful status code"},
           {"a bad manifest, then a bad status", {200, R"({"version": "1.7.0", "url": "https://x.invalid/p"})"}, {502, ""},
            "the `signature` field was not set on the updater response",
            "failed to deserialize update response: the `signature` field was not set on the updater response"},
           {"a bad date, then unreachable", {200, R"({"version": "1.7.0", "pub_date": "soon", "url": "https://x.invalid/p", "signature": "s"})"},
            {std::nullopt, "", "TLS handshake failed"}, "TLS handshake failed",
            "failed to deserialize update response: invalid value for `pub_date`: the year could not be parsed"}}) {
    FakeServer server;
    server.replies[kFirst] = c.first;
    server.replies[kSecond] = c.second;
    Log log;
    auto found = u::check_for_update(options({kFirst, kSecond}), server.get(), log.sink());
    // Flattens the two-level result into one string: "found", "null" for a successful check
    // without an update, or the error text.
    std::string outcome = found ? (found->has_value() ? "found" : "null") : found.error;
    EXPECT_EQ(outcome, c.outcome) << c.what;
    EXPECT_TRUE(log.has(c.first_log)) << c.what;
    EXPECT_EQ(server.requests.size(), 2u) << c.what;
  }
  // With no endpoints the call fails at once with its own text, before any request could be made.
  auto none = u::check_for_update(options({}), FakeServer().get(), Log().sink());
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error, "Updater does not have any endpoints set.");
}

TEST(UpdateCheck, FailsWithoutAPackageForThisPlatformEvenForAnOlderRelease) {
  // A release older than 1.6.3 still fails, so the platform lookup is not skipped when the version
  // is not newer.
  for (const char* version : {"1.7.0", "1.0.0"}) {
    FakeServer server;
    server.replies[kFirst] = {200, manifest(version, "windows-x86_64")};
    auto found = u::check_for_update(options({kFirst}), server.get(), Log().sink());
    ASSERT_FALSE(found.has_value()) << version;
    EXPECT_EQ(found.error,
              "None of the fallback platforms `[\"linux-x86_64-deb\", \"linux-x86_64\"]` were found in the response "
              "`platforms` object");
  }
}

// Each platform key is logged at debug level as it is looked at, and the search ends at
// the first key the manifest serves: a key after it is never tried and never logged.
TEST(UpdateCheck, LogsThePlatformKeysItTries) {
  struct Case {
    const char* what;
    std::string manifest;
    std::vector<std::string> logged;
  };
  const std::string kDeb = "debug: looking for platform linux-x86_64-deb";
  const std::string kPlain = "debug: looking for platform linux-x86_64";
  // Without a `platforms` object the top-level package serves every key, so the search stops after
  // logging only the first key.
  for (const Case& c : std::vector<Case>{
           {"the installer's own key", manifest("1.7.0", "linux-x86_64-deb"), {kDeb}},
           {"the plain key after the installer's", manifest("1.7.0", "linux-x86_64"), {kDeb, kPlain}},
           {"neither key", manifest("1.7.0", "windows-x86_64"), {kDeb, kPlain}},
           {"one package for every platform", R"({"version": "1.7.0", "url": "https://x.invalid/p", "signature": "s"})",
            {kDeb}}}) {
    FakeServer server;
    server.replies[kFirst] = {200, c.manifest};
    Log log;
    (void)u::check_for_update(options({kFirst}), server.get(), log.sink());
    std::vector<std::string> platform_lines;
    for (const std::string& line : log.lines) {
      // rfind with position 0 only matches at the start, so this is a prefix test.
      if (line.rfind("debug: looking for platform", 0) == 0) platform_lines.push_back(line);
    }
    EXPECT_EQ(platform_lines, c.logged) << c.what;
  }
}

namespace {

// What one download run produced: the events as text, each install call's package kind and byte
// count, and the final status.
struct DownloadRun {
  std::vector<std::string> events;
  std::vector<std::pair<u::PackageKind, std::size_t>> installs;
  qv::Status status;
};

// Serves `body` at the package URL, signs the update with the named signature fixture and runs
// download_and_install with a recording installer that always succeeds.
DownloadRun download(const std::string& body, const std::string& signature_file, long status = 200,
                     bool content_length = true) {
  FakeServer server;
  // The error text stays empty because the status is always set, so the fake answers instead of
  // failing the call.
  server.replies["https://updates.invalid/p.tar.gz"] = {status, body, "", content_length};
  u::FoundUpdate update;
  update.version = "1.7.0";
  // The signature is the base64 of the whole signature file, the same way options() encodes the
  // public key.
  update.package = {"https://updates.invalid/p.tar.gz", fixture::base64(fixture::read_signed_fixture(signature_file))};
  DownloadRun run;
  u::DownloadEvents events;
  events.started = [&run](std::optional<std::uint64_t> n) {
    run.events.push_back("Started " + (n ? std::to_string(*n) : std::string("null")));
  };
  events.progress = [&run](std::uint64_t n) { run.events.push_back("Progress " + std::to_string(n)); };
  events.finished = [&run] { run.events.push_back("Finished"); };
  auto install = [&run](u::PackageKind kind, std::string_view bytes) {
    run.installs.emplace_back(kind, bytes.size());
    // Returning success here means any failed status comes from the download, the verification or
    // the kind check.
    return qv::Status::ok();
  };
  run.status = u::download_and_install(update, options({kFirst}), server.get(), events, install, Log().sink());
  // at(0) throws if no request was made, so each run must reach the network exactly through this
  // fake.
  EXPECT_EQ(server.requests.at(0).accept, "application/octet-stream");
  EXPECT_EQ(server.requests.at(0).user_agent, "quorvane-updater/1.6.3");
  return run;
}

}  // namespace

TEST(UpdateDownload, SendsEventsThenVerifiesThenInstalls) {
  std::string package = fixture::read_signed_fixture("package.bin");  // 70,004 bytes
  DownloadRun run = download(package, "package.bin.minisig");
  // The fixture is not a package of any kind: verified, then refused by kind.
  ASSERT_FALSE(run.status);
  EXPECT_EQ(*run.status.error, "invalid updater binary format");
  // Each Progress count is one sink slice, 4 × 16384 + 4468 = 70004; Finished is sent before the
  // kind check refuses the package.
  EXPECT_EQ(run.events, (std::vector<std::string>{"Started 70004", "Progress 16384", "Progress 16384", "Progress 16384",
                                                   "Progress 16384", "Progress 4468", "Finished"}));
  EXPECT_TRUE(run.installs.empty());

  // Without a length from the server, Started carries null rather than zero.
  DownloadRun no_length = download(package, "package.bin.minisig", 200, false);
  EXPECT_EQ(no_length.events.front(), "Started null");
}

TEST(UpdateDownload, HandsAVerifiedBundleToTheInstaller) {
  std::string bundle = fixture::read_signed_fixture("bundle.tar.gz");
  DownloadRun run = download(bundle, "bundle.tar.gz.minisig");
  EXPECT_TRUE(run.status) << *run.status.error;
  ASSERT_EQ(run.installs.size(), 1u);
  // The bundle is recognised as TarGz and handed over whole, with the byte count equal to the
  // fixture's size.
  EXPECT_EQ(run.installs[0].first, u::PackageKind::TarGz);
  EXPECT_EQ(run.installs[0].second, bundle.size());
  EXPECT_EQ(run.events.back(), "Finished");
}

TEST(UpdateDownload, InstallsNothingWhenTheSignatureFails) {
  std::string package = fixture::read_signed_fixture("package.bin");
  // Neither signature file may verify package.bin against release.pub; the download still
  // completes and sends Finished, but the installer is never called.
  for (const char* signature : {"package.bin.other.minisig", "package.bin.comment-changed.minisig"}) {
    DownloadRun run = download(package, signature);
    EXPECT_FALSE(run.status) << signature;
    EXPECT_EQ(run.events.back(), "Finished") << signature;
    EXPECT_TRUE(run.installs.empty()) << signature;
  }
  // A 404 never feeds the sink, so no Started, Progress or Finished event is sent.
  DownloadRun refused = download(package, "package.bin.minisig", 404);
  ASSERT_FALSE(refused.status);
  EXPECT_EQ(*refused.status.error, "Download request failed with status: 404");
  EXPECT_TRUE(refused.events.empty());
  EXPECT_TRUE(refused.installs.empty());
}
