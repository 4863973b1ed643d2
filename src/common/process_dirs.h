#pragma once
// The running program's directory and the current directory, each absent when the
// system cannot tell it.
#include <filesystem>
#include <optional>

namespace qv {

std::optional<std::filesystem::path> executable_dir();
std::optional<std::filesystem::path> current_dir();

}  // namespace qv
