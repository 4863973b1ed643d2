#pragma once
// Shared set-up of the archive tests: a private temporary directory per test binary,
// and after every test a check that no unpacking folder of ours was left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "zip_fixture.h"

class ArchiveTest : public ::testing::Test {
 protected:
  // In the constructor, so that the derived fixtures' own temporary folders land in
  // the private directory too.
  ArchiveTest() { fixture::use_private_tmpdir(); }
  void TearDown() override {
    EXPECT_TRUE(fixture::leftover_extraction_dirs().empty()) << "an unpacking folder was left behind";
  }
};

// Everything under root: files map to their content, folders to "<dir>".
inline std::map<std::string, std::string> tree(const std::filesystem::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    std::string rel = std::filesystem::relative(e.path(), root).string();
    if (e.is_symlink()) out[rel] = "<link>";
    else if (e.is_directory()) out[rel] = "<dir>";
    else out[rel] = fixture::read_file(e.path());
  }
  return out;
}
