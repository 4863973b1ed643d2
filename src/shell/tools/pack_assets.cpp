// Build-time tool: compresses every file below the front end's build folder with
// Brotli and writes a C++ source holding the table keyed by request path.
//   pack_assets <dist folder> <output .cpp>
#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string compress(const std::string& data) {
  std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 64, '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const uint8_t*>(data.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    return {};
  }
  out.resize(size);
  return out;
}

std::string cpp_string_literal(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pack_assets <dist folder> <output .cpp>\n");
    return 1;
  }
  fs::path root = argv[1];
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  if (ec || files.empty()) {
    std::fprintf(stderr, "pack_assets: no files below %s\n", root.c_str());
    return 1;
  }
  std::sort(files.begin(), files.end());

  std::ostringstream src;
  src << "// Generated at build time from the front end's build output. Do not edit.\n"
      << "#include \"embedded_assets.h\"\n\nnamespace {\n";
  std::ostringstream table;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string key = "/" + fs::relative(files[i], root).generic_string();
    std::string data = read_file(files[i]);
    std::string packed = compress(data);
    if (packed.empty() && !data.empty()) {
      std::fprintf(stderr, "pack_assets: cannot compress %s\n", files[i].c_str());
      return 1;
    }
    src << "const unsigned char asset" << i << "[] = {";
    for (std::size_t b = 0; b < packed.size(); ++b) {
      if (b % 24 == 0) src << "\n";
      src << static_cast<unsigned>(static_cast<unsigned char>(packed[b])) << ",";
    }
    src << "\n};\n";
    table << "    {" << cpp_string_literal(key) << ", asset" << i << ", sizeof asset" << i << ", " << data.size()
          << "},\n";
  }
  src << "const qv::AssetEntry kEntries[] = {\n" << table.str() << "};\n}  // namespace\n\n"
      << "namespace qv {\nEmbeddedAssets built_assets() { return EmbeddedAssets{kEntries}; }\n}  // namespace qv\n";

  fs::path out = argv[2];
  fs::create_directories(out.parent_path());
  std::string text = src.str();
  std::ofstream(out, std::ios::binary) << text;
  return 0;
}
