#pragma once
// Semantic versions as releases are numbered: MAJOR.MINOR.PATCH with an optional
// pre-release part after "-" and optional build data after "+".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace qv::updater {

struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;    // dot-separated identifiers; empty: a release
  std::vector<std::string> build;  // dot-separated identifiers; empty: none
};

// Strict parsing: three numbers without leading zeros, identifiers of ASCII letters,
// digits and "-", no empty identifier, numeric pre-release identifiers without
// leading zeros. Leading "v" characters are not accepted here (see strip_leading_v).
Result<Version> parse_version(std::string_view text);

// The text with every leading "v" removed: "vv1.2.3" names release 1.2.3.
std::string_view strip_leading_v(std::string_view text);

std::string format_version(const Version& v);

// Total order: major, minor, patch numerically; then the pre-release part (a version
// with one is older than the same version without, identifiers compared one by one:
// numbers numerically and below words, words in ASCII order, a longer list newer
// when the shorter is its prefix); then the build data (a version with build data is
// newer than the same version without, compared like the pre-release part).
// Negative, zero or positive.
int compare_versions(const Version& a, const Version& b);

}  // namespace qv::updater
