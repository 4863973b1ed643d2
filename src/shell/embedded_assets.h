#pragma once
// The front end's build output compiled into the program: every file stored as one
// Brotli stream, keyed by its request path ("/index.html"), decompressed anew on each
// request into a buffer of the caller's.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct AssetEntry {
  std::string_view path;             // "/assets/index-xxxx.js"
  const unsigned char* data;         // Brotli stream, never changed
  std::size_t size;                  // stored (compressed) bytes
  std::size_t original_size;         // bytes after decompression
};

struct EmbeddedAssets {
  std::span<const AssetEntry> entries;
};

// The table generated at build time from the front end's dist/ folder.
EmbeddedAssets built_assets();

// The decompressed bytes of the asset stored under exactly this key, or nothing when
// there is none or its stream does not decode.
std::optional<std::string> asset_get(const EmbeddedAssets& assets, std::string_view key);
// The keys in table order.
std::vector<std::string> asset_paths(const EmbeddedAssets& assets);

// The table's key form of a relative request path: "/" followed by its components
// joined by "/" ("\" separates components too; empty components are dropped).
std::string asset_key(std::string_view path);

// Percent-decodes a URL path; byte sequences that are not valid UTF-8 become U+FFFD.
std::string percent_decode_path(std::string_view path);

struct AssetResponse {
  std::string key;        // the table key that answered
  std::string bytes;
  std::string mime_type;
};

// Answers a request path of the web view at the program's own origin: the path
// itself, then with ".html", then with "/index.html", then "index.html". Nothing only
// when even the start document is missing.
std::optional<AssetResponse> serve_asset(const EmbeddedAssets& assets, std::string_view url_path);

// Media type by the last "."-separated part of the path, then the content's leading
// bytes for anything that is not an SVG.
std::string asset_mime_type(std::string_view path, std::string_view content);

}  // namespace qv
