#pragma once
// The category recogniser: railway passenger transport for railway e-tickets, else the
// first goods marker between asterisks that is at least half ideographs, else "其他".
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::string_view RAILWAY_CATEGORY = "铁路客运";
inline constexpr std::string_view OTHER_CATEGORY = "其他";

std::string extract_category(std::string_view text);

}  // namespace qv
