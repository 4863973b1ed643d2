// The installer kind travels in the program file: the packaging step's tool rewrites
// the marker in a copy, and that copy (only) then looks for the Debian package first.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "install_kind.h"
#include "pdf_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string run(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return "<cannot run>";
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  int status = ::pclose(p);
  return status == 0 ? out : "<exit " + std::to_string(status) + "> " + out;
}

}  // namespace

TEST(InstallKind, TheMarkedCopyTriesTheDebianKeyFirst) {
  fixture::TempDir dir;
  fs::path copy = dir / "probe";
  fs::copy_file(QV_INSTALL_KIND_PROBE, copy);
  EXPECT_EQ(run(std::string(QV_INSTALL_KIND_PROBE)), "linux-x86_64\n");
  EXPECT_EQ(run(std::string(QV_MARK_INSTALL_KIND) + " " + copy.string() + " deb >/dev/null"), "");
  EXPECT_EQ(run(copy.string()), "linux-x86_64-deb linux-x86_64\n");
  EXPECT_EQ(run(std::string(QV_INSTALL_KIND_PROBE)), "linux-x86_64\n") << "the original stays unmarked";

  // A file without the marker, or an unknown kind, is refused.
  fs::path text = dir / "text";
  std::ofstream(text) << "no marker here";
  EXPECT_NE(run(std::string(QV_MARK_INSTALL_KIND) + " " + text.string() + " deb 2>/dev/null"), "");
  EXPECT_NE(run(std::string(QV_MARK_INSTALL_KIND) + " " + copy.string() + " rpm 2>/dev/null"), "");
  EXPECT_EQ(qv::updater::installer_kind_from_code("UNK"), std::nullopt);
  EXPECT_EQ(qv::updater::installer_kind_code("deb").value_or(""), "DEB");
}
