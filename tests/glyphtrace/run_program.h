#pragma once
// Runs a program with a chosen working directory and environment and collects its
// standard output, standard error and exit code (the tests' view of glyphtrace).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pdf_fixture.h"
#include "unicode_regex.h"

namespace gt_test {

inline const std::filesystem::path kGlyphtrace = std::filesystem::path(QV_BUILD_DIR) / "glyphtrace";
inline const std::filesystem::path kRepoRoot = QV_SOURCE_DIR;

struct RunResult {
  std::string out;
  std::string err;
  int exit_code = -1;
};

struct RunOptions {
  std::filesystem::path cwd = kRepoRoot;
  // Variables set for the child; NO_COLOR and LD_LIBRARY_PATH are otherwise removed.
  std::map<std::string, std::string> env;
  std::filesystem::path program = kGlyphtrace;
  // Standard output is a pipe whose reading end is already closed.
  bool broken_stdout = false;
};

inline std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline RunResult run(const std::vector<std::string>& args, const RunOptions& opt = {}) {
  fixture::TempDir io;
  const std::string out_path = (io / "out").string(), err_path = (io / "err").string();
  std::vector<std::string> env_store;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    if (kv.rfind("NO_COLOR=", 0) == 0 || kv.rfind("LD_LIBRARY_PATH=", 0) == 0) continue;
    env_store.push_back(kv);
  }
  for (const auto& [k, v] : opt.env) env_store.push_back(k + "=" + v);
  std::vector<std::string> argv_store{opt.program.string()};
  argv_store.insert(argv_store.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& a : argv_store) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::chdir(opt.cwd.c_str()) != 0) _exit(127);
    ::dup2(out, 1);
    if (opt.broken_stdout) {
      int p[2];
      if (::pipe(p) != 0) _exit(127);
      ::close(p[0]);
      ::dup2(p[1], 1);
    }
    ::dup2(err, 2);
    ::execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_all(out_path);
  r.err = read_all(err_path);
  return r;
}

// Replaces every report time stamp with "T" so whole outputs can be compared.
inline std::string mask_timestamps(const std::string& text) {
  static const qv::Regex stamp(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{6}Z)");
  std::string out;
  std::size_t pos = 0;
  while (auto m = stamp.find(text, pos)) {
    out.append(text, pos, m->start - pos);
    out += "T";
    pos = m->end;
  }
  out.append(text, pos, std::string::npos);
  return out;
}

}  // namespace gt_test
