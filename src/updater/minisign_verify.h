#pragma once
// Checking a package against a minisign signature: the public key and the signature
// come as the texts of their files (each Base64-encoded in the settings and the
// manifest); both the pre-hashed ("ED", BLAKE2b-512) and the legacy ("Ed")
// algorithm are accepted, and the trusted comment must carry a valid signature too.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

namespace qv::updater {

inline constexpr const char* kInvalidEncodingText = "Invalid encoding in minisign data";
inline constexpr const char* kDifferentKeyText = "The signature was created with a different key than the one provided";
inline constexpr const char* kVerificationFailedText = "The signature verification failed";
inline constexpr const char* kUnsupportedAlgorithmText = "This signature algorithm is not supported by this implementation";

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = true;
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // the text after "trusted comment: "
  std::array<std::uint8_t, 64> global_signature{};
};

// The text of a public-key file: an untrusted comment line and the key line.
Result<MinisignPublicKey> decode_minisign_public_key(std::string_view file_text);
// The text of a .minisig file: untrusted comment, signature, trusted comment and
// global signature lines.
Result<MinisignSignature> decode_minisign_signature(std::string_view file_text);

Status verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature, std::string_view data);

// What the update service does before anything is written: `pubkey_base64` is the
// Base64 of a whole public-key file, `signature_base64` the Base64 of a whole
// .minisig file.
Status verify_package_signature(std::string_view data, std::string_view signature_base64,
                                std::string_view pubkey_base64);

// Standard Base64 with or without padding; line breaks and blanks are skipped.
Result<std::string> decode_base64_text(std::string_view text);

}  // namespace qv::updater
