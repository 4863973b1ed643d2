#include "extraction_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

namespace qv {

namespace fs = std::filesystem;

namespace {

constexpr int kNameAttempts = 1 << 16;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string random_suffix(std::mt19937_64& gen) {
  std::uniform_int_distribution<int> pick(0, sizeof(kAlphabet) - 2);
  std::string s;
  for (int i = 0; i < 6; ++i) s += kAlphabet[pick(gen)];
  return s;
}

}  // namespace

Result<ExtractionDir> ExtractionDir::create() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) return Result<ExtractionDir>::fail(ec.message());
  // A relative TMPDIR is taken against the current folder once, here: the folder's
  // path, and every result path built from it, is a full path that keeps naming the
  // folder whatever the current folder becomes.
  if (base.is_relative()) {
    base = fs::absolute(base, ec);
    if (ec) return Result<ExtractionDir>::fail(ec.message());
  }
  // Seeded per call from the OS so concurrent commands draw independent names; the
  // exclusive mkdir below is what actually rules out collisions.
  std::random_device rd;
  std::mt19937_64 gen((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    fs::path candidate = base / (".tmp" + random_suffix(gen));
    if (::mkdir(candidate.c_str(), 0700) == 0) return Result<ExtractionDir>::ok(ExtractionDir(candidate));
    if (errno != EEXIST) return Result<ExtractionDir>::fail(std::system_category().message(errno));
  }
  return Result<ExtractionDir>::fail("too many temporary files exist");
}

ExtractionDir::ExtractionDir(ExtractionDir&& other) noexcept : path_(std::move(other.path_)) {
  other.path_.clear();
}

ExtractionDir& ExtractionDir::operator=(ExtractionDir&& other) noexcept {
  if (this != &other) {
    if (!path_.empty()) {
      std::error_code ec;
      fs::remove_all(path_, ec);
    }
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

ExtractionDir::~ExtractionDir() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);  // nothing to report to anyone at this point
}

}  // namespace qv
