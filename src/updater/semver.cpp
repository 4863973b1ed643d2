/*
 * Parses, prints and orders semantic versions. parse_version splits off build data at the first
 * '+' and then the pre-release part at the first '-'. It then checks the three core numbers and
 * the dot-separated identifiers. compare_versions orders two parsed versions field by field, using
 * compare_identifier_lists and compare_numeric for the pre-release and build lists.
 */
#include "semver.h"

#include <charconv>

namespace qv::updater {

namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool identifier_chars(std::string_view s) {
  for (char c : s) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    if (!ok) return false;
  }
  return true;
}

Result<std::uint64_t> parse_number(std::string_view s, const char* what) {
  using R = Result<std::uint64_t>;
  if (!all_digits(s)) return R::fail(std::string("the ") + what + " number is not a number");
  // A single '0' is allowed; '01' is not.
  if (s.size() > 1 && s[0] == '0') return R::fail(std::string("the ") + what + " number has a leading zero");
  std::uint64_t value = 0;
  // The digits are already checked, so from_chars fails only on overflow: any value above
  // 18446744073709551615 is reported as too large.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return R::fail(std::string("the ") + what + " number is too large");
  return R::ok(value);
}

Result<std::vector<std::string>> parse_identifiers(std::string_view s, bool pre) {
  using R = Result<std::vector<std::string>>;
  const char* part = pre ? "pre-release" : "build";
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    // Splits at every dot. A leading, trailing or doubled dot yields an empty identifier and
    // fails, as does an empty part such as the one after '1.2.3-'.
    std::size_t dot = s.find('.', start);
    std::string_view id = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (id.empty()) return R::fail(std::string("empty identifier in the ") + part + " part");
    if (!identifier_chars(id)) return R::fail(std::string("invalid character in the ") + part + " part");
    // Leading zeros are refused only in pre-release numbers; build data may keep them, so '+007'
    // is accepted.
    if (pre && all_digits(id) && id.size() > 1 && id[0] == '0') {
      return R::fail("numeric pre-release identifier with a leading zero");
    }
    out.emplace_back(id);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return R::ok(std::move(out));
}

// Numbers of any length compare by value: without leading zeros first by length.
int compare_numeric(std::string_view a, std::string_view b) {
  auto trim = [](std::string_view s) {
    std::size_t i = 0;
    while (i + 1 < s.size() && s[i] == '0') ++i;
    return s.substr(i);
  };
  std::string_view ta = trim(a), tb = trim(b);
  if (ta.size() != tb.size()) return ta.size() < tb.size() ? -1 : 1;
  if (int c = ta.compare(tb)) return c < 0 ? -1 : 1;
  // Equal values written differently (build data may keep leading zeros): the
  // shorter spelling first, so that the order stays total.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

int compare_identifier_lists(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    bool na = all_digits(a[i]), nb = all_digits(b[i]);
    int c;
    if (na && nb) {
      c = compare_numeric(a[i], b[i]);
    } else if (na != nb) {
      // A numeric identifier is older than an alphanumeric one: '1' sorts before 'alpha'.
      c = na ? -1 : 1;
    } else {
      int raw = a[i].compare(b[i]);
      c = raw < 0 ? -1 : raw > 0 ? 1 : 0;
    }
    if (c != 0) return c;
  }
  // When all shared positions are equal, the longer list is newer, so 'alpha' sorts before
  // 'alpha.1'.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

}  // namespace

std::string_view strip_leading_v(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == 'v') ++i;
  return text.substr(i);
}

Result<Version> parse_version(std::string_view text) {
  using R = Result<Version>;
  if (text.empty()) return R::fail("empty version text");
  std::string_view core = text;
  std::string_view pre, build;
  bool has_pre = false, has_build = false;
  // '+' is split off first so that a dash in build data is not read as a pre-release:
  // '1.0.0+build-5' has build 'build-5' and no pre-release.
  if (std::size_t plus = core.find('+'); plus != std::string_view::npos) {
    build = core.substr(plus + 1);
    core = core.substr(0, plus);
    has_build = true;
  }
  if (std::size_t dash = core.find('-'); dash != std::string_view::npos) {
    pre = core.substr(dash + 1);
    core = core.substr(0, dash);
    has_pre = true;
  }
  std::size_t d1 = core.find('.');
  std::size_t d2 = d1 == std::string_view::npos ? d1 : core.find('.', d1 + 1);
  if (d1 == std::string_view::npos || d2 == std::string_view::npos || core.find('.', d2 + 1) != std::string_view::npos) {
    return R::fail("expected a version of the form MAJOR.MINOR.PATCH");
  }
  Version v;
  auto major = parse_number(core.substr(0, d1), "major");
  if (!major) return R::fail(major.error);
  auto minor = parse_number(core.substr(d1 + 1, d2 - d1 - 1), "minor");
  if (!minor) return R::fail(minor.error);
  auto patch = parse_number(core.substr(d2 + 1), "patch");
  if (!patch) return R::fail(patch.error);
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  if (has_pre) {
    auto ids = parse_identifiers(pre, true);
    if (!ids) return R::fail(ids.error);
    v.pre = std::move(*ids);
  }
  if (has_build) {
    auto ids = parse_identifiers(build, false);
    if (!ids) return R::fail(ids.error);
    v.build = std::move(*ids);
  }
  return R::ok(std::move(v));
}

std::string format_version(const Version& v) {
  std::string out = std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
  // The separator goes before the first identifier and dots go between the rest; an empty list
  // adds nothing, so 1.2.3 with pre ['rc','1'] prints '1.2.3-rc.1'.
  auto append = [&out](char sep, const std::vector<std::string>& ids) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      out += i == 0 ? sep : '.';
      out += ids[i];
    }
  };
  append('-', v.pre);
  append('+', v.build);
  return out;
}

int compare_versions(const Version& a, const Version& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  // An empty pre-release list makes the version newer: 1.0.0-rc.1 is older than 1.0.0.
  if (a.pre.empty() != b.pre.empty()) return a.pre.empty() ? 1 : -1;
  if (int c = compare_identifier_lists(a.pre, b.pre)) return c;
  // For build data the rule is reversed: 1.0.0 is older than 1.0.0+b.1.
  if (a.build.empty() != b.build.empty()) return a.build.empty() ? -1 : 1;
  return compare_identifier_lists(a.build, b.build);
}

}  // namespace qv::updater
