/*
 * Tests for qv::ExtractionDir::create and the object it returns, checked against the real file
 * system. The folder is made directly under the temporary directory and named ".tmp" plus six
 * letters or digits. It disappears with everything inside it once its owner goes away. Moving
 * hands the folder to the target, and parallel creations never collide. A relative TMPDIR is
 * resolved against the current folder once, at creation. A folder that cannot be made gives a
 * non-empty error.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "archive_test_support.h"
#include "extraction_dir.h"
#include "zip_fixture.h"

namespace fs = std::filesystem;

namespace {

class ExtractionDirTest : public ArchiveTest {};

// Accepts exactly ten characters: ".tmp" at the very start (rfind from 0 only tests the prefix)
// and then six ASCII letters or digits. For example ".tmpAb3xQ9" passes, while ".tmpAb3x-9" fails
// on the dash and ".tmp12345" fails on its length of nine.
bool generated_name(const std::string& n) {
  if (n.size() != 10 || n.rfind(".tmp", 0) != 0) return false;
  for (char c : n.substr(4)) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

TEST_F(ExtractionDirTest, IsANewFolderInTheTemporaryDirectoryRemovedWithItsContents) {
  fs::path where;
  {
    auto dir = qv::ExtractionDir::create();
    ASSERT_TRUE(dir) << dir.error;
    where = dir->path();
    // Comparing parent paths requires the folder to sit directly in the temporary directory, not
    // deeper.
    EXPECT_EQ(where.parent_path(), fs::temp_directory_path());
    EXPECT_TRUE(generated_name(where.filename().string())) << where;
    EXPECT_TRUE(fs::is_directory(where));
    // A file two folders down means the removal has to be recursive; removing an empty folder
    // would not pass this test.
    fixture::write_file(where / "a" / "b" / "c.pdf", "x");
  }
  // The owner's scope has ended here, so its destructor must have removed the whole tree.
  EXPECT_FALSE(fs::exists(where));
}

TEST_F(ExtractionDirTest, MovingHandsOverTheFolder) {
  auto made = qv::ExtractionDir::create();
  ASSERT_TRUE(made);
  fs::path where = made->path();
  qv::ExtractionDir owner = std::move(*made);
  made.value.reset();  // the moved-from object removes nothing
  // Destroying the moved-from object in the line above must leave the folder in place.
  EXPECT_TRUE(fs::is_directory(where));
  auto other = qv::ExtractionDir::create();
  ASSERT_TRUE(other);
  fs::path other_path = other->path();
  owner = std::move(*other);  // the folder owned before goes away
  EXPECT_FALSE(fs::exists(where));
  // After assignment the owner reports the second folder, and that folder still exists.
  EXPECT_EQ(owner.path(), other_path);
  EXPECT_TRUE(fs::is_directory(other_path));
}

TEST_F(ExtractionDirTest, ConcurrentCreationsNeverShareAFolder) {
  std::mutex m;
  std::set<fs::path> seen;
  std::vector<qv::ExtractionDir> kept;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        auto dir = qv::ExtractionDir::create();
        // The lock is taken only after create returns, so the creations themselves run in parallel
        // and only the bookkeeping is serialized. An ASSERT failure here returns from this
        // thread's lambda only.
        std::lock_guard<std::mutex> lock(m);
        ASSERT_TRUE(dir) << dir.error;
        EXPECT_TRUE(seen.insert(dir->path()).second) << dir->path();
        // Every folder stays alive until the test ends, so a freed name cannot be reused; a
        // repeated path therefore means two live owners shared one folder.
        kept.push_back(std::move(*dir));
      }
    });
  }
  for (auto& t : threads) t.join();
  // Eight threads times fifty creations gives 400 distinct paths.
  EXPECT_EQ(seen.size(), 400u);
}

TEST_F(ExtractionDirTest, ARelativeTemporaryDirectoryIsTakenAgainstTheCurrentFolderOnce) {
  const fs::path base = fs::temp_directory_path();
  fs::create_directories(base / "work" / "reltmp");
  fs::create_directories(base / "elsewhere" / "reltmp");
  fs::path where;
  {
    fixture::CwdAndTmpdir env(base / "work", "reltmp");
    auto dir = qv::ExtractionDir::create();
    ASSERT_TRUE(dir) << dir.error;
    where = dir->path();
    EXPECT_TRUE(where.is_absolute()) << where;
    // The relative "reltmp" was resolved against base/work, the current folder when create ran.
    EXPECT_EQ(where.parent_path(), base / "work" / "reltmp");
    EXPECT_TRUE(generated_name(where.filename().string())) << where;
    // Another current folder changes nothing: the path still names the folder, and
    // dropping it removes that folder.
    fs::current_path(base / "elsewhere");
    EXPECT_EQ(dir->path(), where);
    EXPECT_TRUE(fs::is_directory(where));
    fixture::write_file(where / "a.pdf", "x");
  }
  EXPECT_FALSE(fs::exists(where));
  // Both folders must be empty. This shows that the removal, done after the current folder
  // changed, hit the folder that was made and not base/elsewhere/reltmp.
  EXPECT_TRUE(fs::is_empty(base / "work" / "reltmp"));
  EXPECT_TRUE(fs::is_empty(base / "elsewhere" / "reltmp"));
}

TEST_F(ExtractionDirTest, FailsWithTheSystemsReasonWhenNoFolderCanBeMade) {
  // The old value is kept so TMPDIR can be restored before any assertion can end the test early.
  std::string saved = std::getenv("TMPDIR");
  ::setenv("TMPDIR", (fs::path(saved) / "missing" / "deeper").c_str(), 1);
  // TMPDIR now names a folder two levels below one that does not exist, so create cannot make its
  // folder.
  auto dir = qv::ExtractionDir::create();
  ::setenv("TMPDIR", saved.c_str(), 1);
  ASSERT_FALSE(dir);
  EXPECT_FALSE(dir.error.empty());
}

}  // namespace
