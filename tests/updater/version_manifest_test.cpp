// Release manifests as endpoints send them: version order, the accepted spellings,
// every reason a manifest is refused, and the choice of this platform's package.
#include <gtest/gtest.h>

#include "rfc3339.h"
#include "semver.h"
#include "update_manifest.h"
#include "update_service.h"

namespace u = qv::updater;

namespace {

// Parses or records a test failure with the parser's reason, returning a default Version so the
// test can continue.
u::Version v(const std::string& text) {
  auto parsed = u::parse_version(text);
  EXPECT_TRUE(parsed.has_value()) << text << ": " << parsed.error;
  return parsed ? *parsed : u::Version{};
}

}  // namespace

TEST(VersionOrder, FollowsNumbersThenPreReleaseThenBuildData) {
  // Each row is strictly older than the next.
  const std::vector<std::string> ascending = {
      "0.9.99",       "1.0.0-alpha",   "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",  "1.0.0-beta.2",
      "1.0.0-beta.11", "1.0.0-rc.1",   "1.0.0",         "1.0.0+build.1",    "1.0.0+build.2", "1.0.0+build.10",
      "1.0.0+build.x", "1.0.1-alpha",  "1.0.1",         "1.2.0",            "1.10.0",      "2.0.0"};
  // Each adjacent pair is checked in both directions, so an ordering that wrongly returns the same
  // sign either way fails.
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_LT(u::compare_versions(v(ascending[i]), v(ascending[i + 1])), 0) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(u::compare_versions(v(ascending[i + 1]), v(ascending[i])), 0) << ascending[i + 1] << " > " << ascending[i];
  }
  EXPECT_EQ(u::compare_versions(v("1.6.3"), v("1.6.3")), 0);
  // A pre-release of a higher version is still newer than any lower version.
  EXPECT_GT(u::compare_versions(v("1.7.0-rc.1"), v("1.6.3")), 0);
  // Build data makes a version newer than the bare release, while a pre-release suffix makes it
  // older.
  EXPECT_GT(u::compare_versions(v("1.6.3+1"), v("1.6.3")), 0);
  EXPECT_LT(u::compare_versions(v("1.6.3-1"), v("1.6.3")), 0);
}

TEST(VersionOrder, RefusesWhatIsNotASemanticVersion) {
  // Refused: too few or too many parts, leading zeros in numbers and numeric pre-release parts,
  // empty or underscored identifiers, a leading v or space, letters in place of numbers and a
  // number that overflows.
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.03", "1.2.3-", "1.2.3+", "1.2.3-01",
                          "1.2.3-a..b", "1.2.3-a_b", "v1.2.3", " 1.2.3", "1.2.x", "1.2.99999999999999999999"}) {
    EXPECT_FALSE(u::parse_version(bad).has_value()) << bad;
  }
  // Formatting rebuilds the text exactly; leading zeros are kept inside build data, where they are
  // allowed.
  EXPECT_EQ(u::format_version(v("1.2.3-rc.1+build.007")), "1.2.3-rc.1+build.007");
  // Every leading lowercase v is removed, but an uppercase V is kept and left to fail parsing.
  EXPECT_EQ(u::strip_leading_v("vvv1.2.3"), "1.2.3");
  EXPECT_EQ(u::strip_leading_v("V1.2.3"), "V1.2.3");
}

TEST(Rfc3339, ParsesValidTimesAndNamesTheWrongPart) {
  struct Case {
    const char* text;
    const char* formatted;
  };
  // Lowercase t and z are accepted and printed uppercase, a leap second is allowed, fractions lose
  // trailing zeros (".500" becomes ".5", ".000" disappears) and "-00:00" prints as Z.
  for (Case c : std::vector<Case>{{"2025-03-01T08:30:00+08:00", "2025-03-01T08:30:00+08:00"},
                                  {"2025-03-01t08:30:00z", "2025-03-01T08:30:00Z"},
                                  {"2024-02-29T23:59:60.500Z", "2024-02-29T23:59:60.5Z"},
                                  {"2025-12-31T00:00:00.000-00:00", "2025-12-31T00:00:00Z"},
                                  {"2025-01-02T03:04:05-05:30", "2025-01-02T03:04:05-05:30"}}) {
    auto t = u::parse_rfc3339(c.text);
    ASSERT_TRUE(t.has_value()) << c.text << ": " << t.error;
    EXPECT_EQ(u::format_rfc3339(*t), c.formatted);
  }
  // Refused: a date alone, a space separator, month 13, 29 February of a non-leap year, hour 24,
  // no offset, an offset without a colon and trailing text.
  for (const char* bad : {"2025-03-01", "2025-03-01 08:30:00Z", "2025-13-01T00:00:00Z", "2025-02-29T00:00:00Z",
                          "2025-03-01T24:00:00Z", "2025-03-01T08:30:00", "2025-03-01T08:30:00+0800",
                          "2025-03-01T08:30:00Z trailing", "March 1, 2025"}) {
    EXPECT_FALSE(u::parse_rfc3339(bad).has_value()) << bad;
  }
}

TEST(UpdateManifest, AcceptsTheDocumentedForms) {
  // "vv1.7.0" loses both v's, and because `platforms` is present the top-level url is ignored and
  // no top-level package is set.
  auto full = u::parse_update_manifest(R"({
    "version": "vv1.7.0", "notes": "修复若干问题\n新增导出", "pub_date": "2025-03-01T08:30:00+08:00",
    "platforms": {"linux-x86_64": {"url": "https://example.invalid/q.tar.gz", "signature": "c2ln"},
                  "windows-x86_64": {"url": "https://example.invalid/q.exe", "signature": "d2lu"}},
    "url": "ignored when platforms exist", "extra": [1, 2]})");
  ASSERT_TRUE(full.has_value()) << full.error;
  EXPECT_EQ(full->version_text, "1.7.0");
  EXPECT_EQ(full->notes.value_or(""), "修复若干问题\n新增导出");
  ASSERT_TRUE(full->pub_date.has_value());
  EXPECT_EQ(u::format_rfc3339(*full->pub_date), "2025-03-01T08:30:00+08:00");
  ASSERT_TRUE(full->platforms.has_value());
  EXPECT_EQ(full->platforms->at("linux-x86_64").signature, "c2ln");
  EXPECT_FALSE(full->package.has_value());
  // The manifest is kept as received, members in their order.
  EXPECT_EQ(full->raw.begin().key(), "version");
  EXPECT_TRUE(full->raw.contains("extra"));

  // `name` is accepted in place of `version`, and without `platforms` the top-level url and
  // signature become the package.
  auto named = u::parse_update_manifest(R"({"name": "v2.0.0-beta.1", "url": "https://example.invalid/p", "signature": "s"})");
  ASSERT_TRUE(named.has_value()) << named.error;
  EXPECT_EQ(named->version_text, "2.0.0-beta.1");
  EXPECT_FALSE(named->notes.has_value());
  EXPECT_FALSE(named->pub_date.has_value());
  ASSERT_TRUE(named->package.has_value());
  EXPECT_EQ(named->package->url, "https://example.invalid/p");
}

TEST(UpdateManifest, RefusesWithTheReason) {
  struct Case {
    const char* body;
    const char* reason;  // the start of the failure text
  };
  // Covers a missing or malformed version, a bad date, a missing url or signature, an invalid URL,
  // a platform entry without a signature, wrong JSON types and truncated JSON.
  for (Case c : std::vector<Case>{
           {R"({"url": "https://x.invalid/p", "signature": "s"})", "missing field `version`"},
           {R"({"version": "1.7", "url": "https://x.invalid/p", "signature": "s"})", "invalid value for `version`: "},
           {R"({"version": 17, "url": "https://x.invalid/p", "signature": "s"})", "invalid type: number"},
           {R"({"version": "1.7.0", "pub_date": "yesterday", "url": "https://x.invalid/p", "signature": "s"})",
            "invalid value for `pub_date`: "},
           {R"({"version": "1.7.0", "signature": "s"})", "the `url` field was not set on the updater response"},
           {R"({"version": "1.7.0", "url": "https://x.invalid/p"})", "the `signature` field was not set on the updater response"},
           {R"({"version": "1.7.0", "url": "not a url", "signature": "s"})", "invalid URL in `url`"},
           {R"({"version": "1.7.0", "platforms": {"linux-x86_64": {"url": "https://x.invalid/p"}}})",
            "missing field `signature` in platform `linux-x86_64`"},
           {R"({"version": "1.7.0", "platforms": []})", "invalid type: array"},
           {R"(["1.7.0"])", "invalid type: array"},
           {R"({"version": "1.7.0",)", "the response is not valid JSON"}}) {
    auto parsed = u::parse_update_manifest(c.body);
    ASSERT_FALSE(parsed.has_value()) << c.body;
    // Only the start of each failure text is fixed, so details after the reason may change without
    // breaking the test.
    EXPECT_EQ(parsed.error.rfind(c.reason, 0), 0u) << c.body << " -> " << parsed.error;
  }
}

TEST(PlatformPackage, TriesTheInstallerKindFirstThenThePlainKey) {
  // Keys are built as os-arch-installer then os-arch; without an installer kind only the plain key
  // is produced.
  EXPECT_EQ(u::platform_keys("linux", "x86_64", "deb"), (std::vector<std::string>{"linux-x86_64-deb", "linux-x86_64"}));
  EXPECT_EQ(u::platform_keys("windows", "x86_64", "nsis"),
            (std::vector<std::string>{"windows-x86_64-nsis", "windows-x86_64"}));
  EXPECT_EQ(u::platform_keys("linux", "x86_64", std::nullopt), (std::vector<std::string>{"linux-x86_64"}));

  auto manifest = u::parse_update_manifest(R"({"version": "1.7.0", "platforms": {
      "linux-x86_64": {"url": "https://x.invalid/bundle.tar.gz", "signature": "b"},
      "linux-x86_64-deb": {"url": "https://x.invalid/q.deb", "signature": "d"}}})");
  ASSERT_TRUE(manifest.has_value());
  std::vector<std::string> tried;
  // `tried` lists the keys looked at up to the first match, so here it holds only the installer
  // key.
  EXPECT_EQ(u::find_release_package(*manifest, u::platform_keys("linux", "x86_64", "deb"), &tried)->url,
            "https://x.invalid/q.deb");
  EXPECT_EQ(tried, (std::vector<std::string>{"linux-x86_64-deb"}));
  EXPECT_EQ(u::find_release_package(*manifest, u::platform_keys("linux", "x86_64", std::nullopt))->url,
            "https://x.invalid/bundle.tar.gz");

  auto plain_only = u::parse_update_manifest(
      R"({"version": "1.7.0", "platforms": {"linux-x86_64": {"url": "https://x.invalid/b.tar.gz", "signature": "b"}}})");
  // When the installer key is absent, the plain key's package is chosen.
  EXPECT_EQ(u::find_release_package(*plain_only, u::platform_keys("linux", "x86_64", "deb"))->url,
            "https://x.invalid/b.tar.gz");

  auto others = u::parse_update_manifest(
      R"({"version": "1.0.0", "platforms": {"windows-x86_64": {"url": "https://x.invalid/q.exe", "signature": "w"}}})");
  auto missing = u::find_release_package(*others, u::platform_keys("linux", "x86_64", "deb"));
  ASSERT_FALSE(missing.has_value());
  // The failure text lists every key tried, in order, as a JSON-style array.
  EXPECT_EQ(missing.error,
            "None of the fallback platforms `[\"linux-x86_64-deb\", \"linux-x86_64\"]` were found in the response "
            "`platforms` object");

  // Without "platforms" the top-level package serves every platform.
  auto everyone = u::parse_update_manifest(R"({"version": "1.7.0", "url": "https://x.invalid/any", "signature": "s"})");
  // Without `platforms` the top-level package is returned for any key list, even one naming an
  // unknown platform.
  EXPECT_EQ(u::find_release_package(*everyone, {"haiku-riscv64"})->url, "https://x.invalid/any");
}

TEST(UpdateMetadata, CarriesItsMembersInOrder) {
  u::FoundUpdate found;
  found.current_version = "1.6.3";
  found.version = "1.7.0";
  found.date = "2025-03-01T08:30:00+08:00";
  found.raw_json = nlohmann::ordered_json::parse(R"({"version":"v1.7.0","zeta":1,"alpha":2})");
  // Members come out in a fixed order, a missing body is written as null and rawJson keeps the
  // received member order, zeta before alpha.
  EXPECT_EQ(u::update_metadata_json(7, found),
            R"({"rid":7,"currentVersion":"1.6.3","version":"1.7.0","date":"2025-03-01T08:30:00+08:00","body":null,)"
            R"("rawJson":{"version":"v1.7.0","zeta":1,"alpha":2}})");
  // An unknown length is written as null; known lengths and chunk sizes are written as plain
  // numbers.
  EXPECT_EQ(u::started_event_json(std::nullopt), R"({"event":"Started","data":{"contentLength":null}})");
  EXPECT_EQ(u::started_event_json(2097152), R"({"event":"Started","data":{"contentLength":2097152}})");
  EXPECT_EQ(u::progress_event_json(524288), R"({"event":"Progress","data":{"chunkLength":524288}})");
  EXPECT_EQ(u::finished_event_json(), R"({"event":"Finished"})");
}
