// Finding the program's own children by command name, and telling when one has ended
// (an ended child that was not reaped yet included).
#include "child_processes.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

namespace {

using qv::shell::child_processes_named;
using qv::shell::process_running;

// A child that names itself and waits to be ended.
pid_t named_child(const char* name) {
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_NAME, name);
    for (;;) pause();
  }
  return pid;
}

bool listed(const std::vector<int>& pids, pid_t pid) {
  return std::find(pids.begin(), pids.end(), static_cast<int>(pid)) != pids.end();
}

TEST(ChildProcesses, FoundByTheNameTheSystemKeeps) {
  struct Case {
    const char* set;       // the name the child gives itself
    const char* asked;     // the name looked for
    bool found;
  };
  for (const Case& c : {Case{"qvchild", "qvchild", true}, Case{"qvchild", "qvchil", false},
                        Case{"qvchild", "qvchild2", false},
                        // Longer names are kept to 15 characters, on both sides.
                        Case{"QvVeryLongChildName", "QvVeryLongChildName", true},
                        Case{"QvVeryLongChildName", "QvVeryLongChildXYZ", true},
                        // Spaces and parentheses inside the name.
                        Case{"qv) b (c", "qv) b (c", true}}) {
    SCOPED_TRACE(std::string(c.set) + " / " + c.asked);
    const pid_t pid = named_child(c.set);
    ASSERT_GT(pid, 0);
    // The name is set by the child itself, a moment after it starts.
    bool seen = false;
    for (int i = 0; i < 200 && !seen; ++i) {
      seen = listed(child_processes_named(static_cast<int>(getpid()), c.set), pid);
      if (!seen) usleep(5000);
    }
    ASSERT_TRUE(seen);
    EXPECT_EQ(listed(child_processes_named(static_cast<int>(getpid()), c.asked), pid), c.found);
    EXPECT_FALSE(listed(child_processes_named(static_cast<int>(pid), c.set), pid)) << "not its own child";
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

TEST(ChildProcesses, AnEndedChildIsNotRunningBeforeOrAfterItIsReaped) {
  const pid_t pid = named_child("qvending");
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(process_running(static_cast<int>(pid)));
  kill(pid, SIGKILL);
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    ended = !process_running(static_cast<int>(pid));
    if (!ended) usleep(5000);
  }
  EXPECT_TRUE(ended) << "a killed child that is not reaped yet has ended";
  waitpid(pid, nullptr, 0);
  EXPECT_FALSE(process_running(static_cast<int>(pid)));
}

}  // namespace
