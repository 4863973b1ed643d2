/*
 * Turns the Base64 settings for a minisign public key and a .minisig file into fixed-size binary
 * fields and checks a package against them with libsodium. verify_package_signature decodes each
 * setting into file text and parses the two files line by line. It then passes both to
 * verify_minisign, which compares key ids, checks the Ed25519 signature over the data or its
 * BLAKE2b digest, and then checks the global signature over the signature and the trusted comment.
 * Each libsodium use calls ensure_sodium first.
 */
#include "minisign_verify.h"

#include <sodium.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace qv::updater {

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// sodium_init runs once per process; if it fails, the exception leaves call_once, the flag stays
// unset and the next caller tries again.
void ensure_sodium() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  });
}

// The file's lines without their line ends ("\n" or "\r\n"); a last empty line
// after the final line break is not a line.
std::vector<std::string_view> file_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Each '\n' ends a line and a '\r' just before it is removed. Afterwards every trailing empty
  // line is dropped, not just one, while empty lines inside the text stay and count toward the
  // exact line totals the parsers demand.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A Base64 line of a minisign file decoding to exactly `size` bytes.
bool decode_line(std::string_view line, std::size_t size, std::vector<std::uint8_t>& out) {
  auto decoded = decode_base64_text(line);
  if (!decoded || decoded->size() != size) return false;
  out.assign(decoded->begin(), decoded->end());
  return true;
}

}  // namespace

Result<std::string> decode_base64_text(std::string_view text) {
  ensure_sodium();
  // Room for the largest result: 4 Base64 characters give at most 3 bytes, plus 3 for a partial
  // group, so 56 characters give 45 bytes of room.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  // Padded Base64 is tried first, then the unpadded form, with blanks and line breaks skipped. An
  // attempt counts only if it consumed the whole text, so trailing junk fails both.
  for (int variant : {sodium_base64_VARIANT_ORIGINAL, sodium_base64_VARIANT_ORIGINAL_NO_PADDING}) {
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), " \t\r\n",
                          &length, &end, variant) == 0 &&
        end == text.data() + text.size()) {
      out.resize(length);
      return Result<std::string>::ok(std::move(out));
    }
  }
  return Result<std::string>::fail("not valid Base64");
}

Result<MinisignPublicKey> decode_minisign_public_key(std::string_view file_text) {
  using R = Result<MinisignPublicKey>;
  std::vector<std::string_view> lines = file_lines(file_text);
  if (lines.size() != 2 || !starts_with(lines[0], kUntrustedPrefix)) return R::fail(kInvalidEncodingText);
  std::vector<std::uint8_t> bytes;
  // The key line must decode to 42 bytes: two algorithm letters, the 8-byte key id, then the
  // 32-byte Ed25519 public key.
  if (!decode_line(lines[1], 2 + 8 + 32, bytes)) return R::fail(kInvalidEncodingText);
  if (bytes[0] != 'E' || bytes[1] != 'd') return R::fail(kUnsupportedAlgorithmText);
  MinisignPublicKey key;
  std::memcpy(key.key_id.data(), bytes.data() + 2, 8);
  std::memcpy(key.key.data(), bytes.data() + 10, 32);
  return R::ok(key);
}

Result<MinisignSignature> decode_minisign_signature(std::string_view file_text) {
  using R = Result<MinisignSignature>;
  std::vector<std::string_view> lines = file_lines(file_text);
  // Exactly four lines are needed: untrusted comment, signature, trusted comment and global
  // signature. The comment lines are told apart only by their prefixes.
  if (lines.size() != 4 || !starts_with(lines[0], kUntrustedPrefix) || !starts_with(lines[2], kTrustedPrefix)) {
    return R::fail(kInvalidEncodingText);
  }
  std::vector<std::uint8_t> bytes;
  if (!decode_line(lines[1], 2 + 8 + 64, bytes)) return R::fail(kInvalidEncodingText);
  MinisignSignature sig;
  // 'ED' marks a signature over the BLAKE2b digest of the data and 'Ed' one over the data itself.
  // Any other pair is refused before any bytes are copied.
  if (bytes[0] == 'E' && bytes[1] == 'D') {
    sig.prehashed = true;
  } else if (bytes[0] == 'E' && bytes[1] == 'd') {
    sig.prehashed = false;
  } else {
    return R::fail(kUnsupportedAlgorithmText);
  }
  std::memcpy(sig.key_id.data(), bytes.data() + 2, 8);
  std::memcpy(sig.signature.data(), bytes.data() + 10, 64);
  sig.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  std::vector<std::uint8_t> global;
  // The global signature line is a bare 64-byte signature with no algorithm letters or key id.
  if (!decode_line(lines[3], 64, global)) return R::fail(kInvalidEncodingText);
  std::memcpy(sig.global_signature.data(), global.data(), 64);
  return R::ok(std::move(sig));
}

Status verify_minisign(const MinisignPublicKey& key, const MinisignSignature& sig, std::string_view data) {
  ensure_sodium();
  // Key ids are compared first, so a signature made with another key gets its own message instead
  // of a plain verification failure.
  if (key.key_id != sig.key_id) return Status::fail(kDifferentKeyText);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  int verified;
  if (sig.prehashed) {
    // crypto_generichash_BYTES_MAX is 64, so this is unkeyed BLAKE2b-512, as the pre-hashed mode
    // expects.
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, bytes, data.size(), nullptr, 0);
    verified = crypto_sign_verify_detached(sig.signature.data(), digest, sizeof digest, key.key.data());
  } else {
    verified = crypto_sign_verify_detached(sig.signature.data(), bytes, data.size(), key.key.data());
  }
  if (verified != 0) return Status::fail(kVerificationFailedText);
  // The trusted comment is bound to this very signature.
  std::string global_message(reinterpret_cast<const char*>(sig.signature.data()), sig.signature.size());
  global_message += sig.trusted_comment;
  // The signed message is the 64 signature bytes followed by the trusted comment text. Changing
  // either one fails here, even after the data check passed.
  if (crypto_sign_verify_detached(sig.global_signature.data(), reinterpret_cast<const unsigned char*>(global_message.data()),
                                  global_message.size(), key.key.data()) != 0) {
    return Status::fail(kVerificationFailedText);
  }
  return Status::ok();
}

Status verify_package_signature(std::string_view data, std::string_view signature_base64,
                                std::string_view pubkey_base64) {
  // The inputs are Base64 twice over: each setting decodes to file text whose own lines are Base64
  // again.
  auto pubkey_text = decode_base64_text(pubkey_base64);
  if (!pubkey_text) {
    return Status::fail("the updater's public key is not valid Base64: it must be the Base64 text of a whole minisign "
                        "public-key file");
  }
  auto key = decode_minisign_public_key(*pubkey_text);
  if (!key) return Status::fail(key.error);
  auto signature_text = decode_base64_text(signature_base64);
  if (!signature_text) {
    return Status::fail("the update package's signature is not valid Base64: the manifest's `signature` must hold the "
                        "contents of the .minisig signature file produced when the package was built, Base64-encoded");
  }
  auto signature = decode_minisign_signature(*signature_text);
  if (!signature) return Status::fail(signature.error);
  return verify_minisign(*key, *signature, data);
}

}  // namespace qv::updater
