// Package signatures made by Debian's minisign, checked the way the update service
// checks them: the Base64 of the public-key file and of the .minisig file.
#include <gtest/gtest.h>

#include "minisign_verify.h"
#include "signed_fixtures.h"

namespace u = qv::updater;
using fixture::base64;
using fixture::read_signed_fixture;

namespace {

struct Fixtures {
  std::string package = read_signed_fixture("package.bin");
  std::string release_key = base64(read_signed_fixture("release.pub"));
  std::string other_key = base64(read_signed_fixture("other.pub"));
  std::string good = base64(read_signed_fixture("package.bin.minisig"));
  std::string legacy = base64(read_signed_fixture("package.bin.legacy.minisig"));
  std::string by_other = base64(read_signed_fixture("package.bin.other.minisig"));
  std::string comment_changed = base64(read_signed_fixture("package.bin.comment-changed.minisig"));
};

std::string outcome(const qv::Status& s) { return s ? "ok" : *s.error; }

}  // namespace

TEST(MinisignVerify, AcceptsOnlyTheReleaseKeysUntouchedSignatures) {
  Fixtures f;
  std::string tampered = f.package;
  tampered[tampered.size() / 2] ^= 0x01;
  struct Case {
    const char* what;
    std::string data, signature, key;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
           {"pre-hashed signature", f.package, f.good, f.release_key, "ok"},
           {"legacy signature", f.package, f.legacy, f.release_key, "ok"},
           {"signed by another key", f.package, f.by_other, f.release_key, u::kDifferentKeyText},
           {"checked against another key", f.package, f.good, f.other_key, u::kDifferentKeyText},
           {"one bit of the package changed", tampered, f.good, f.release_key, u::kVerificationFailedText},
           {"legacy, one bit changed", tampered, f.legacy, f.release_key, u::kVerificationFailedText},
           {"trusted comment changed", f.package, f.comment_changed, f.release_key, u::kVerificationFailedText},
           {"empty package", "", f.good, f.release_key, u::kVerificationFailedText}}) {
    EXPECT_EQ(outcome(u::verify_package_signature(c.data, c.signature, c.key)), c.expected) << c.what;
  }
}

TEST(MinisignVerify, NamesWhatIsWrongWithTheSignatureText) {
  Fixtures f;
  std::string file = read_signed_fixture("package.bin.minisig");

  // Not Base64 at all, or the file's path instead of its contents.
  for (const std::string& bad : {std::string("package.bin.minisig"), std::string("@@@not base64@@@")}) {
    qv::Status s = u::verify_package_signature(f.package, bad, f.release_key);
    ASSERT_FALSE(s) << bad;
    EXPECT_NE(s.error->find("signature"), std::string::npos) << *s.error;
    EXPECT_NE(s.error->find("contents of the .minisig signature file"), std::string::npos) << *s.error;
  }
  // The raw file instead of its Base64: its first line is not Base64.
  EXPECT_FALSE(u::verify_package_signature(f.package, file, f.release_key));

  // Base64 of something that is not a signature file, or of one cut short.
  EXPECT_EQ(outcome(u::verify_package_signature(f.package, base64("hello"), f.release_key)), u::kInvalidEncodingText);
  EXPECT_EQ(outcome(u::verify_package_signature(f.package, base64(file.substr(0, file.rfind("trusted"))), f.release_key)),
            u::kInvalidEncodingText);

  // An algorithm other than "Ed" and "ED".
  auto sig_line_start = file.find('\n') + 1;
  auto sig_line_end = file.find('\n', sig_line_start);
  auto bytes = u::decode_base64_text(file.substr(sig_line_start, sig_line_end - sig_line_start));
  ASSERT_TRUE(bytes.has_value());
  std::string other_algorithm = *bytes;
  other_algorithm[1] = 'X';
  std::string changed = file.substr(0, sig_line_start) + base64(other_algorithm) + file.substr(sig_line_end);
  EXPECT_EQ(outcome(u::verify_package_signature(f.package, base64(changed), f.release_key)), u::kUnsupportedAlgorithmText);

  // Windows line ends and a Base64 text broken into lines still name the same file.
  std::string crlf;
  for (char c : file) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(outcome(u::verify_package_signature(f.package, base64(crlf), f.release_key)), "ok");
  std::string wrapped = f.good.substr(0, 76) + "\n" + f.good.substr(76);
  EXPECT_EQ(outcome(u::verify_package_signature(f.package, wrapped, f.release_key)), "ok");
}

TEST(MinisignVerify, RefusesAPublicKeySettingThatIsNotAKeyFile) {
  Fixtures f;
  EXPECT_FALSE(u::verify_package_signature(f.package, f.good, "not base64!"));
  EXPECT_EQ(outcome(u::verify_package_signature(f.package, f.good, base64("untrusted comment: x\n"))), u::kInvalidEncodingText);
  // The key line alone, as minisign prints it, is not the file the setting holds.
  std::string pub = read_signed_fixture("release.pub");
  std::string key_line = pub.substr(pub.find('\n') + 1);
  EXPECT_EQ(outcome(u::verify_package_signature(f.package, f.good, key_line)), u::kInvalidEncodingText);
}
