#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/directory_lock.h"
#include "shell/shell_test_support.h"
#include "support/batch_run.h"

namespace kelvor {
namespace {

// A batch run of the command line, with what it wrote to standard output
// and to the error stream.
using BatchResult = testing::BatchRun;

BatchResult runBatchOf(const std::vector<std::string>& words) {
  return testing::batchRun(words, LocalTime{1997, 3, 5, 14, 30, 0});
}

TEST(BatchMessages, WritesTheListToStandardOutput) {
  testing::TempDir tmp;
  const std::string dir = testing::writeCoupleDatabase(tmp, "paf");
  const BatchResult result = runBatchOf({dir});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "                                  All birthdays\r\n"
            "                                   05 Mar 1997\r\n"
            "\r\n"
            "   Date       RIN Name\r\n"
            "12 Jan 1900     1 John SMITH\r\n"
            " 3 Mar 1902     2 Ann JONES\r\n");
}

// The failures of a run are told on the error stream in the words the
// screen would have shown, without the banner, the status line or the
// progress display around them.
TEST(BatchMessages, TellsAFailedRunInItsOwnWords) {
  testing::TempDir tmp;
  const std::string dir = testing::writeCoupleDatabase(tmp, "paf");
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string err;
  };
  const std::vector<Case> cases{
      {"no events", {"--events=deaths", dir}, "kelvor: No events found.\n"},
      {"missing directory",
       {tmp.file("nowhere")},
       "kelvor: The directory you have selected " + tmp.file("nowhere") + "/ does not exist.\n"},
      {"start outside the file",
       {"--descendants=3", dir},
       "kelvor: RINs must be between 1 and 2.\n"},
  };
  for (const Case& c : cases) {
    const BatchResult result = runBatchOf(c.words);
    EXPECT_EQ(result.code, 1) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
  }
}

// A full-screen session holds the directory's lock for its work files; a
// batch run keeps its own elsewhere and is not held up.
TEST(BatchMessages, ADirectoryLockedByASessionDoesNotHoldUpABatchRun) {
  testing::TempDir tmp;
  const std::string dir = testing::writeCoupleDatabase(tmp, "paf");
  DirectoryLock other;
  ASSERT_TRUE(other.acquire(dir).isOk());
  const BatchResult result = runBatchOf({dir});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out, "");
}

}  // namespace
}  // namespace kelvor
