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
  ASSERT_TRUE(first.acquire(dir.path()).isOk());
  DirectoryLock second;
  EXPECT_EQ(second.acquire(dir.path()).code(), Status::Code::Busy);
  first.release();
  EXPECT_TRUE(second.acquire(dir.path()).isOk());
}

TEST(DirectoryLock, AnotherProcessIsRefused) {
  testing::TempDir dir;
  DirectoryLock lock;
  ASSERT_TRUE(lock.acquire(dir.path()).isOk());
  pid_t child = fork();
  if (child == 0) {
    DirectoryLock other;
    _exit(other.acquire(dir.path()).code() == Status::Code::Busy ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DirectoryLock, AMissingDirectoryFails) {
  testing::TempDir dir;
  DirectoryLock lock;
  const Status missing = lock.acquire(dir.path() + "missing/");
  EXPECT_FALSE(missing.isOk());
  EXPECT_NE(missing.code(), Status::Code::Busy);
  EXPECT_FALSE(missing.message().empty());
}

}  // namespace
}  // namespace kelvor
