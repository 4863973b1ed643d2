// Serving the page from the compressed asset table: lookup order, fallback to the
// start document, percent-decoding and media types.
#include "embedded_assets.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps each asset's text and its compressed form alive for the whole test; the table entries only
// point into packed.
struct Stored {
  std::string path;
  std::string content;
  std::string packed;
};

std::string brotli(const std::string& data) {
  // BrotliEncoderMaxCompressedSize bounds the output for any input, and the extra 16 bytes are
  // slack. size goes in as the buffer's capacity and comes back as the number of bytes written,
  // which the resize keeps.
  std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 16, '\0');
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, data.size(),
                                    reinterpret_cast<const uint8_t*>(data.data()), &size,
                                    reinterpret_cast<uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

// A table shaped like the front end's build output, with a few extra pages for the
// ".html" and "/index.html" steps of the lookup.
class AssetTable : public ::testing::Test {
 protected:
  // The order of the add() calls is the table order, which asset_paths is checked against below.
  void SetUp() override {
    add("/favicon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>");
    add("/assets/index-DDqCpfyn.js", "import{a}from\"x\";console.log(1);" + std::string(5000, ';'));
    add("/index.html", "<!doctype html><html lang=\"zh-CN\"><head></head><body><div id=\"root\"></div></body></html>");
    add("/assets/index-DqcIhj8t.css", ":root{color:oklch(0% 0 0)}" + std::string(3000, ' '));
    add("/about.html", "<!doctype html><p>about</p>");
    add("/docs/index.html", "<!doctype html><p>docs</p>");
    // Starts with the PNG signature bytes, so its media type can be checked against content
    // sniffing.
    add("/images/logo.png", std::string("\x89PNG\r\n\x1a\n", 8) + "pixels");
    for (const Stored& s : stored_) {
      // Entries are built only after every add(), from pointers into each stored packed string, so
      // stored_ must not grow or reallocate afterwards. The fourth field is the size before
      // compression.
      entries_.push_back({s.path, reinterpret_cast<const unsigned char*>(s.packed.data()), s.packed.size(),
                          s.content.size()});
    }
    assets_ = qv::EmbeddedAssets{entries_};
  }

  void add(const std::string& path, const std::string& content) {
    // Reserving room for 16 assets keeps stored_ from reallocating while the seven are added.
    stored_.reserve(16);
    stored_.push_back({path, content, brotli(content)});
  }

  // Returns the uncompressed text stored for a key, used as the expected bytes. An unknown key
  // throws rather than being compared against nothing.
  const std::string& content(const std::string& path) const {
    for (const Stored& s : stored_) {
      if (s.path == path) return s.content;
    }
    throw std::runtime_error("no such asset");
  }

  std::vector<Stored> stored_;
  std::vector<qv::AssetEntry> entries_;
  qv::EmbeddedAssets assets_;
};

TEST_F(AssetTable, RequestsAnswerTheRightAssetAndMediaType) {
  struct Case {
    const char* request;
    const char* key;
    const char* mime;
  };
  // Unknown requests fall back to "/index.html", with or without an extension. "/about" and
  // "/docs" reach their pages, one by adding ".html" and the other by adding "/index.html".
  const Case cases[] = {
      {"/", "/index.html", "text/html"},                                         // the origin's root
      {"", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/assets/index-DDqCpfyn.js", "/assets/index-DDqCpfyn.js", "text/javascript"},
      {"/assets/index-DDqCpfyn.js/", "/assets/index-DDqCpfyn.js", "text/javascript"},  // one "/" added
      {"/assets/index-DqcIhj8t.css", "/assets/index-DqcIhj8t.css", "text/css"},
      {"/favicon.svg", "/favicon.svg", "image/svg+xml"},
      {"/favicon%2Esvg", "/favicon.svg", "image/svg+xml"},                        // "." percent-encoded
      {"/favicon%2esvg", "/favicon.svg", "image/svg+xml"},
      {"/no-such-page", "/index.html", "text/html"},                              // unknown, no extension
      {"/no-such-file.js", "/index.html", "text/html"},                           // unknown, with extension
      {"/assets/missing.css", "/index.html", "text/html"},
      {"/about", "/about.html", "text/html"},                                     // path + ".html"
      {"/docs", "/docs/index.html", "text/html"},                                 // path + "/index.html"
      {"/docs/", "/docs/index.html", "text/html"},
      {"//assets//index-DqcIhj8t.css", "/assets/index-DqcIhj8t.css", "text/css"},  // empty components
      {"/assets%5Cindex-DqcIhj8t.css", "/assets/index-DqcIhj8t.css", "text/css"},  // "\" separates too
      {"/images/logo.png", "/images/logo.png", "image/png"},                      // content decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // Before lookup, serve_asset percent-decodes the request, treats "\" like "/" and drops empty
    // components, as the "%5C" and "//" cases show.
    std::optional<qv::AssetResponse> r = qv::serve_asset(assets_, c.request);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->key, c.key);
    EXPECT_EQ(r->mime_type, c.mime);
    // The served bytes equal the original text, so the response carries decompressed content.
    EXPECT_EQ(r->bytes, content(c.key));
  }
}

TEST_F(AssetTable, EveryAssetDecompressesToItsOriginalSizeOnEveryCall) {
  for (const qv::AssetEntry& e : entries_) {
    SCOPED_TRACE(std::string(e.path));
    // Two calls for the same path, each decompressing again.
    std::optional<std::string> first = qv::asset_get(assets_, e.path);
    std::optional<std::string> second = qv::asset_get(assets_, e.path);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), e.original_size);
    EXPECT_EQ(*first, *second);
    // Both results are alive at once with distinct data pointers, so each call hands out its own
    // buffer.
    EXPECT_NE(first->data(), second->data());  // a fresh buffer each time
  }
  // asset_paths lists the keys in table order, one per entry.
  EXPECT_EQ(qv::asset_paths(assets_).front(), "/favicon.svg");
  EXPECT_EQ(qv::asset_paths(assets_).size(), entries_.size());
}

TEST_F(AssetTable, ADamagedStreamCountsAsMissingAndFallsBackToTheStartDocument) {
  std::string broken = "this is not brotli";
  // The entry points into the local string broken, which stays alive for the rest of this test.
  // assets_ is rebuilt on the next line so that the change takes effect.
  entries_[1] = {"/assets/index-DDqCpfyn.js", reinterpret_cast<const unsigned char*>(broken.data()), broken.size(), 40};
  assets_ = qv::EmbeddedAssets{entries_};
  // A stream that does not decompress gives no value at all.
  EXPECT_FALSE(qv::asset_get(assets_, "/assets/index-DDqCpfyn.js").has_value());
  std::optional<qv::AssetResponse> r = qv::serve_asset(assets_, "/assets/index-DDqCpfyn.js");
  ASSERT_TRUE(r.has_value());
  // serve_asset treats the damaged asset as missing and falls back to the start document.
  EXPECT_EQ(r->key, "/index.html");
}

TEST(AssetTableWithoutStartDocument, AnswersNothingForUnknownPaths) {
  // With no start document there is nothing to fall back to, so even "/" gives no response.
  qv::EmbeddedAssets empty{};
  EXPECT_FALSE(qv::serve_asset(empty, "/").has_value());
  EXPECT_FALSE(qv::serve_asset(empty, "/x.js").has_value());
}

TEST(PercentDecoding, KeepsBrokenEscapesAndReplacesInvalidUtf8) {
  EXPECT_EQ(qv::percent_decode_path("/%E5%8F%91%E7%A5%A8.html"), "/发票.html");
  // A "%" followed by fewer than two characters, or by non-hex characters, stays as written.
  EXPECT_EQ(qv::percent_decode_path("/a%2"), "/a%2");
  EXPECT_EQ(qv::percent_decode_path("/a%zz"), "/a%zz");
  // %FF decodes to a lone byte that is not valid UTF-8, so it is replaced by U+FFFD, whose UTF-8
  // form is EF BF BD.
  EXPECT_EQ(qv::percent_decode_path("/%FF.js"), "/\xEF\xBF\xBD.js");
}

TEST(MediaTypes, ByLastExtensionWithOthersAsHtml) {
  // Only the last extension counts, so "a.b.css" is CSS.
  EXPECT_EQ(qv::asset_mime_type("a.b.css", "body{}"), "text/css");
  // Extensions with no listed type, and names with no extension, fall back to text/html.
  EXPECT_EQ(qv::asset_mime_type("data.json", "{}"), "text/html");
  EXPECT_EQ(qv::asset_mime_type("README", "text"), "text/html");
  // An SVG is never sniffed; anything else may be recognised by its first bytes.
  EXPECT_EQ(qv::asset_mime_type("x.svg", "\x89PNG\r\n\x1a\n"), "image/svg+xml");
  EXPECT_EQ(qv::asset_mime_type("font.woff2", "wOF2...."), "font/woff2");
}

}  // namespace
