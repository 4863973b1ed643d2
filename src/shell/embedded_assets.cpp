/*
 * Serves the front end's compressed files. serve_asset decodes the URL path and tries a fixed list
 * of fallback names, turning each into a table key with asset_key. It decompresses the first hit
 * with asset_get and labels it with asset_mime_type. Nothing is cached, so each request
 * decompresses again.
 */
#include "embedded_assets.h"

#include <brotli/decode.h>

#include <array>

#include "logging.h"
#include "unicode_text.h"

namespace qv {

namespace {

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool starts_with_bytes(std::string_view s, std::string_view magic) {
  return s.size() >= magic.size() && s.substr(0, magic.size()) == magic;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A media type recognised from the first bytes of binary content, or empty.
std::string sniffed_type(std::string_view content) {
  using namespace std::string_view_literals;
  struct Magic {
    std::string_view bytes;
    const char* type;
  };
  // Each entry pairs a leading-byte signature with the media type returned when the content starts
  // with it; the first matching entry wins.
  static const std::array<Magic, 8> table{{
      {"\x89PNG\r\n\x1a\n"sv, "image/png"},
      {"\xff\xd8\xff"sv, "image/jpeg"},
      {"GIF87a"sv, "image/gif"},
      {"GIF89a"sv, "image/gif"},
      {"wOFF"sv, "font/woff"},
      {"wOF2"sv, "font/woff2"},
      {"%PDF-"sv, "application/pdf"},
      {"\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"},
  }};
  for (const Magic& m : table) {
    if (starts_with_bytes(content, m.bytes)) return m.type;
  }
  // WebP is checked separately because its signature is split: "RIFF" at offset 0 and "WEBP" at
  // offset 8, with four other bytes between.
  if (content.size() >= 12 && content.substr(0, 4) == "RIFF" && content.substr(8, 4) == "WEBP") return "image/webp";
  return {};
}

}  // namespace

std::optional<std::string> asset_get(const EmbeddedAssets& assets, std::string_view key) {
  for (const AssetEntry& entry : assets.entries) {
    if (entry.path != key) continue;
    // The buffer is sized from the recorded original size, and the decoder reports in decoded how
    // many bytes it wrote.
    std::string out(entry.original_size, '\0');
    std::size_t decoded = out.size();
    BrotliDecoderResult r = BrotliDecoderDecompress(entry.size, entry.data, &decoded,
                                                    reinterpret_cast<uint8_t*>(out.data()));
    // A stream that fails, or that yields a length other than the recorded one, gives nothing,
    // just as a missing key does.
    if (r != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.original_size) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

std::vector<std::string> asset_paths(const EmbeddedAssets& assets) {
  std::vector<std::string> out;
  out.reserve(assets.entries.size());
  for (const AssetEntry& entry : assets.entries) out.emplace_back(entry.path);
  return out;
}

std::string asset_key(std::string_view path) {
  std::string key;
  std::size_t start = 0;
  // Using <= processes the piece after the last separator too. For example, "a\\b//c" becomes
  // "/a/b/c", and an empty path gives "/".
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view component = path.substr(start, end - start);
    if (!component.empty()) {
      key += '/';
      key += component;
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

std::string percent_decode_path(std::string_view path) {
  std::string bytes;
  bytes.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // A '%' needs two characters after it, so "%4" at the end or "%zz" is copied literally.
    if (path[i] == '%' && i + 2 < path.size()) {
      int hi = hex_value(path[i + 1]);
      int lo = hex_value(path[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    bytes += path[i];
  }
  return lossy_utf8(bytes);
}

std::string asset_mime_type(std::string_view path, std::string_view content) {
  // SVG is text, so sniffing is skipped and it is typed by its extension alone.
  if (!ends_with(path, ".svg")) {
    std::string sniffed = sniffed_type(content);
    if (!sniffed.empty()) return sniffed;
  }
  // For every other file, sniffing comes before the extension. With no dot, the whole path is
  // compared as the extension.
  std::size_t dot = path.rfind('.');
  std::string_view ext = dot == std::string_view::npos ? path : path.substr(dot + 1);
  if (ext == "html") return "text/html";
  if (ext == "js") return "text/javascript";
  if (ext == "css") return "text/css";
  if (ext == "svg") return "image/svg+xml";
  // Any other extension is served as HTML.
  return "text/html";
}

std::optional<AssetResponse> serve_asset(const EmbeddedAssets& assets, std::string_view url_path) {
  std::string_view raw = url_path;
  // Dropping one trailing slash makes "docs/" try "docs", then "docs.html", then
  // "docs/index.html".
  if (!raw.empty() && raw.back() == '/') raw.remove_suffix(1);
  std::string path = percent_decode_path(raw);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  // The last candidate falls back to the start document, so an unknown route still gets index.html
  // when it exists.
  const std::string candidates[] = {path, path + ".html", path + "/index.html", "index.html"};
  for (const std::string& candidate : candidates) {
    std::string key = asset_key(candidate);
    std::optional<std::string> bytes = asset_get(assets, key);
    if (!bytes) {
      log_debug("quorvane::assets", "asset not found: " + key);
      continue;
    }
    std::string mime = asset_mime_type(candidate, *bytes);
    return AssetResponse{std::move(key), std::move(*bytes), std::move(mime)};
  }
  return std::nullopt;
}

}  // namespace qv
