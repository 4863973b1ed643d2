#pragma once
// The temporary folder of one archive command: ".tmp" plus six random alphanumerics
// in the system temporary directory, removed recursively (errors ignored) when its
// owner drops it.
#include <filesystem>
#include <string>

#include "result.h"

namespace qv {

class ExtractionDir {
 public:
  static Result<ExtractionDir> create();
  ExtractionDir(ExtractionDir&& other) noexcept;
  ExtractionDir& operator=(ExtractionDir&& other) noexcept;
  ExtractionDir(const ExtractionDir&) = delete;
  ExtractionDir& operator=(const ExtractionDir&) = delete;
  ~ExtractionDir();
  // Always a full path.
  const std::filesystem::path& path() const { return path_; }

 private:
  explicit ExtractionDir(std::filesystem::path p) : path_(std::move(p)) {}
  std::filesystem::path path_;
};

}  // namespace qv
