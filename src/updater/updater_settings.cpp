/*
 * Checks that every configured update endpoint is an https URL, and loads the JSON file a test run
 * uses in place of the compiled-in settings. validate_updater_settings applies is_https_url to
 * each endpoint in turn. load_updater_test_settings reads the whole file and refuses it with a
 * message that names the file and the field at fault.
 */
#include "updater_settings.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace qv::updater {

namespace {

// "https://host…", the scheme in any case.
bool is_https_url(const std::string& url) {
  std::string_view u = url;
  std::size_t sep = u.find("://");
  if (sep == std::string_view::npos) return false;
  std::string scheme(u.substr(0, sep));
  for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  std::string_view rest = u.substr(sep + 3);
  return scheme == "https" && !rest.empty() && rest.front() != '/';
}

}  // namespace

Status validate_updater_settings(const UpdaterSettings& settings) {
  for (const std::string& endpoint : settings.endpoints) {
    // The first endpoint that fails rejects the whole set; an empty list passes.
    if (!is_https_url(endpoint)) return Status::fail(kInsecureEndpointText);
  }
  return Status::ok();
}

Result<UpdaterTestSettings> load_updater_test_settings(const std::filesystem::path& file) {
  using R = Result<UpdaterTestSettings>;
  std::ifstream in(file, std::ios::binary);
  if (!in) return R::fail("cannot read the updater test settings " + file.string());
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // Parsing without exceptions: malformed JSON yields a discarded value, which the next check
  // catches.
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  auto bad = [&file](const std::string& why) { return R::fail("invalid updater test settings " + file.string() + ": " + why); };
  if (parsed.is_discarded() || !parsed.is_object()) return bad("not a JSON object");
  UpdaterTestSettings out;
  auto endpoints = parsed.find("endpoints");
  if (endpoints == parsed.end() || !endpoints->is_array()) return bad("`endpoints` must be a list of URLs");
  for (const auto& e : *endpoints) {
    if (!e.is_string()) return bad("`endpoints` must be a list of URLs");
    out.settings.endpoints.push_back(e.get<std::string>());
  }
  auto pubkey = parsed.find("pubkey");
  if (pubkey == parsed.end() || !pubkey->is_string()) return bad("`pubkey` must be a text");
  out.settings.pubkey = pubkey->get<std::string>();
  auto ca = parsed.find("caFile");
  // An empty caFile is refused because it would name no file at all.
  if (ca == parsed.end() || !ca->is_string() || ca->get<std::string>().empty()) return bad("`caFile` must name a file");
  out.ca_file = ca->get<std::string>();
  return R::ok(std::move(out));
}

}  // namespace qv::updater
