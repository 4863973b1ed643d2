/*
 * Reads fixture files as raw bytes from the directory that QV_SIGNED_FIXTURES names, and
 * base64-encodes bytes with libsodium's original alphabet so that keys and signatures can be
 * passed as text.
 */
#pragma once
// The files made by make_signed_fixtures.sh with Debian's minisign at test-build time.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sodium.h>

namespace fixture {

inline std::string read_signed_fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(QV_SIGNED_FIXTURES) / name, std::ios::binary);
  // An unreadable file throws instead of returning empty bytes, so a missing fixture cannot pass
  // as an empty key or signature.
  if (!in) throw std::runtime_error("missing signed fixture " + name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string base64(const std::string& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

}  // namespace fixture
