#pragma once
// Where an archive entry lands inside the unpacking folder.
#include <filesystem>
#include <optional>
#include <string_view>

namespace qv {

// The entry's path under `root`, with "/" and "\" both separating components and
// "." and ".." resolved; nothing when the name is absolute (leading separator, drive
// or network prefix), holds a NUL byte, or its ".." components climb above `root`.
std::optional<std::filesystem::path> join_inside(const std::filesystem::path& root, std::string_view name);

}  // namespace qv
