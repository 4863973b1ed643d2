/*
 * Reads an update manifest from a JSON response and picks the package for this platform.
 * parse_update_manifest checks each field's type and parses the version with its leading 'v's
 * removed, plus an optional publication time. It then takes either a 'platforms' object of
 * per-platform packages or a single top-level url and signature. platform_keys builds the keys to
 * try, most specific first. find_release_package walks those keys through the manifest and names
 * all of them when none matches.
 */
#include "update_manifest.h"

namespace qv::updater {

namespace {

using ojson = nlohmann::ordered_json;

std::string type_name(const ojson& v) { return v.type_name(); }

// A member that must be a text when present; null counts as absent.
Result<std::optional<std::string>> optional_text(const ojson& object, const char* key) {
  using R = Result<std::optional<std::string>>;
  auto it = object.find(key);
  // Absent and null both give an empty optional; a present value of any type other than string is
  // an error naming the key.
  if (it == object.end() || it->is_null()) return R::ok(std::nullopt);
  if (!it->is_string()) return R::fail(std::string("invalid type: ") + type_name(*it) + ", expected a string for `" + key + "`");
  return R::ok(it->get<std::string>());
}

// An absolute URL: a scheme of a letter followed by letters, digits, "+", "-" or ".",
// then ":" and something after it. What it may reach is decided when it is fetched.
bool looks_like_url(std::string_view text) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!alpha(text[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    char c = text[i];
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  // Any space, control character or DEL anywhere in the text rejects it.
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

Result<std::string> url_member(const ojson& object, const char* key, const std::string& missing_text) {
  auto text = optional_text(object, key);
  if (!text) return Result<std::string>::fail(text.error);
  if (!*text) return Result<std::string>::fail(missing_text);
  if (!looks_like_url(**text)) return Result<std::string>::fail(std::string("invalid URL in `") + key + "`: " + **text);
  return Result<std::string>::ok(std::move(**text));
}

Result<ReleasePackage> parse_platform_package(const std::string& key, const ojson& value) {
  using R = Result<ReleasePackage>;
  if (!value.is_object()) return R::fail("invalid type: " + type_name(value) + ", expected an object for platform `" + key + "`");
  auto url = url_member(value, "url", "missing field `url` in platform `" + key + "`");
  if (!url) return R::fail(url.error);
  auto signature = optional_text(value, "signature");
  if (!signature) return R::fail(signature.error);
  if (!*signature) return R::fail("missing field `signature` in platform `" + key + "`");
  return R::ok(ReleasePackage{std::move(*url), std::move(**signature)});
}

}  // namespace

Result<UpdateManifest> parse_update_manifest(std::string_view body) {
  using R = Result<UpdateManifest>;
  // Parsing runs with exceptions turned off, so malformed JSON yields a discarded value instead of
  // throwing.
  ojson parsed = ojson::parse(body, nullptr, false);
  if (parsed.is_discarded()) return R::fail("the response is not valid JSON");
  if (!parsed.is_object()) return R::fail("invalid type: " + type_name(parsed) + ", expected a release manifest object");

  UpdateManifest m;
  // "name" is the older spelling of "version".
  auto version = optional_text(parsed, "version");
  if (!version) return R::fail(version.error);
  // 'name' is read only when 'version' is absent or null; a 'version' of the wrong type fails at
  // once.
  if (!*version) {
    version = optional_text(parsed, "name");
    if (!version) return R::fail(version.error);
  }
  if (!*version) return R::fail("missing field `version`");
  // version_text keeps the text without its leading 'v's, so 'v1.4.0' is stored as '1.4.0'.
  m.version_text = std::string(strip_leading_v(**version));
  auto parsed_version = parse_version(m.version_text);
  if (!parsed_version) return R::fail("invalid value for `version`: " + parsed_version.error);
  m.version = std::move(*parsed_version);

  auto notes = optional_text(parsed, "notes");
  if (!notes) return R::fail(notes.error);
  m.notes = std::move(*notes);

  auto pub_date = optional_text(parsed, "pub_date");
  if (!pub_date) return R::fail(pub_date.error);
  if (*pub_date) {
    auto time = parse_rfc3339(**pub_date);
    if (!time) return R::fail("invalid value for `pub_date`: " + time.error);
    m.pub_date = std::move(*time);
  }

  auto platforms = parsed.find("platforms");
  // A present, non-null 'platforms' object wins, and the top-level url and signature are then not
  // read. Otherwise both top-level fields are required.
  if (platforms != parsed.end() && !platforms->is_null()) {
    if (!platforms->is_object()) return R::fail("invalid type: " + type_name(*platforms) + ", expected an object for `platforms`");
    std::map<std::string, ReleasePackage> packages;
    for (auto it = platforms->begin(); it != platforms->end(); ++it) {
      auto package = parse_platform_package(it.key(), it.value());
      if (!package) return R::fail(package.error);
      packages[it.key()] = std::move(*package);
    }
    m.platforms = std::move(packages);
  } else {
    auto url = url_member(parsed, "url", "the `url` field was not set on the updater response");
    if (!url) return R::fail(url.error);
    auto signature = optional_text(parsed, "signature");
    if (!signature) return R::fail(signature.error);
    if (!*signature) return R::fail("the `signature` field was not set on the updater response");
    m.package = ReleasePackage{std::move(*url), std::move(**signature)};
  }
  // The whole parsed document is kept in raw only after every check has passed.
  m.raw = std::move(parsed);
  return R::ok(std::move(m));
}

std::vector<std::string> platform_keys(std::string_view os, std::string_view arch,
                                       std::optional<std::string_view> installer_kind) {
  std::string base = std::string(os) + "-" + std::string(arch);
  std::vector<std::string> keys;
  // For example, ('linux', 'x86_64', 'deb') gives ['linux-x86_64-deb', 'linux-x86_64']; an empty
  // or absent kind gives only the second key.
  if (installer_kind && !installer_kind->empty()) keys.push_back(base + "-" + std::string(*installer_kind));
  keys.push_back(base);
  return keys;
}

std::string no_platform_text(const std::vector<std::string>& keys) {
  std::string list = "[";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i) list += ", ";
    list += "\"" + keys[i] + "\"";
  }
  list += "]";
  return "None of the fallback platforms `" + list + "` were found in the response `platforms` object";
}

Result<ReleasePackage> find_release_package(const UpdateManifest& manifest, const std::vector<std::string>& keys,
                                            std::vector<std::string>* tried) {
  for (const std::string& key : keys) {
    // Each key is recorded before it is looked up, so tried ends with the matching key or holds
    // every key.
    if (tried) tried->push_back(key);
    // Without 'platforms', the single package is returned for the first key, so tried then holds
    // only that key.
    if (!manifest.platforms) {
      if (manifest.package) return Result<ReleasePackage>::ok(*manifest.package);
      continue;
    }
    auto it = manifest.platforms->find(key);
    if (it != manifest.platforms->end()) return Result<ReleasePackage>::ok(it->second);
  }
  // An empty key list also ends here, shown as '[]' in the message.
  return Result<ReleasePackage>::fail(no_platform_text(keys));
}

}  // namespace qv::updater
