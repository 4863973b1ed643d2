#pragma once
// The change history shipped beside the program (CHANGELOG.md), read on every request.
#include <string>
#include <string_view>
#include <vector>

#include "dispatcher.h"
#include "result.h"

namespace qv {

struct ChangelogSection {
  std::string category;
  std::vector<std::string> items;
};

struct ChangelogEntry {
  std::string version;
  std::string date;
  std::vector<ChangelogSection> sections;
};

Result<std::vector<ChangelogEntry>> get_changelog(const AppHandle& app);
std::vector<ChangelogEntry> parse_changelog(std::string_view text);

}  // namespace qv
