#pragma once
// Installing our portable bundle: a gzip-compressed tar holding one program folder.
// It is unpacked beside the installed folder and swapped in by two renames; any
// failure leaves the installed program as it was.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "result.h"

namespace qv::updater {

// A portable installation holds this file; the update replaces only folders that do,
// never, say, a development build folder the program happens to run from.
inline constexpr const char* kPortableMarkerFile = "PORTABLE.txt";

struct BundleEntryPath {
  std::string top;                // the bundle's one top-level folder
  std::filesystem::path inside;   // the path below it; empty for the folder itself
};

// A tar entry's name split into its top folder and the safe relative path below it.
// Absolute names, ".." anywhere and entries at the top level that are not inside a
// folder are refused.
Result<BundleEntryPath> split_bundle_entry(std::string_view name, bool is_directory);

// Unpacks the bundle's top folder's contents into `into` (an existing, empty folder).
// Only folders and regular files are written; links and special files refuse the
// bundle; modes keep at most rwxr-xr-x.
Status unpack_bundle(std::string_view tar_gz, const std::filesystem::path& into);

// The folder operations of the swap; tests put failures in.
struct FolderOps {
  std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)> rename;
  std::function<void(const std::filesystem::path&)> remove_all;
};
FolderOps system_folder_ops();

// Replaces the folder holding `program_file` with the bundle's folder.
Status install_bundle(std::string_view tar_gz, const std::filesystem::path& program_file, const FolderOps& ops);

}  // namespace qv::updater
