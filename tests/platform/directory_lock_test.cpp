#include "platform/directory_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace kelvor {
namespace {

// flock locks belong to the open file, so a second lock in the same process
// through another descriptor is refused just as another process would be.
TEST(DirectoryLock, ASecondHolderIsRefusedUntilTheFirstReleases) {
  testing::TempDir dir;
  DirectoryLock first;
  ASSERT_EQ(first.acquire(dir.path()), DirectoryLock::Result::Locked);
  DirectoryLock second;
  EXPECT_EQ(second.acquire(dir.path()), DirectoryLock::Result::Busy);
  first.release();
  EXPECT_EQ(second.acquire(dir.path()), DirectoryLock::Result::Locked);
}

TEST(DirectoryLock, AnotherProcessIsRefused) {
  testing::TempDir dir;
  DirectoryLock lock;
  ASSERT_EQ(lock.acquire(dir.path()), DirectoryLock::Result::Locked);
  pid_t child = fork();
  if (child == 0) {
    DirectoryLock other;
    _exit(other.acquire(dir.path()) == DirectoryLock::Result::Busy ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DirectoryLock, AMissingDirectoryFails) {
  testing::TempDir dir;
  DirectoryLock lock;
  EXPECT_EQ(lock.acquire(dir.path() + "missing/"), DirectoryLock::Result::Failed);
}

}  // namespace
}  // namespace kelvor
