// Writes that fail under the program: standard output closed, a pipe that
// nobody reads any more (SIGPIPE), a file size limit (SIGXFSZ). Each run
// ends with exit code 1 and the failed write in words, never by the signal,
// and leaves no work file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "reliability_fixture.h"

namespace kelvor::testing::reliability {
namespace {

class FailedWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    // A list of some 20 KB, more than a small file size limit allows.
    pafwriter::PafDatabase db = familyDatabase();
    for (int i = 0; i < 300; ++i) {
      db.addPerson(
          pafwriter::Person{.surname = "FILLER", .given1 = "Person", .birthDate = "1 JAN 1950"});
    }
    writeAged(db.build(), tmp.path());
    before = PafSnapshot::of(tmp.path());
  }
  void expectFailedInWords(const BinaryRun& run, const std::string& words) {
    EXPECT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
    EXPECT_EQ(WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1, 1);
    EXPECT_NE(run.err.find(words), std::string::npos) << run.err;
    EXPECT_TRUE(work.entries().empty()) << "a work directory stayed";
    EXPECT_TRUE(noWorkFiles(tmp.path()));
    EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before);
  }
  TempDir tmp;
  OwnTmpdir work;
  PafSnapshot before;
};

// `kelvor --batch DB >&-`: the list fails, and no file the program opened
// took descriptor 1.
TEST_F(FailedWrites, AClosedStandardOutputFailsTheList) {
  BinaryRun run = runBinary({"--batch", tmp.path()}, [] { ::close(1); });
  expectFailedInWords(run, "could not be written: bad file descriptor");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names.size(), 3u) << "a file was left in the data directory";
}

// `kelvor --batch DB | head -c 100`, with the reader gone before the list.
TEST_F(FailedWrites, APipeNobodyReadsFailsInWordsNotBySigpipe) {
  BinaryRun run = runBinary({"--batch", tmp.path()}, [] {
    int fds[2];
    if (::pipe(fds) != 0) ::_exit(126);
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
  });
  expectFailedInWords(run, "could not be written: broken pipe");
}

// `ulimit -f`: the write past the limit fails in words, not by SIGXFSZ.
TEST_F(FailedWrites, AFileSizeLimitFailsInWordsNotBySigxfsz) {
  const std::string output = tmp.file("list.txt");
  BinaryRun run = runBinary({"--batch", "--output=" + output, tmp.path()}, [] {
    const rlimit small{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &small);
  });
  ::unlink(output.c_str());
  expectFailedInWords(run, "could not be written");
}

}  // namespace
}  // namespace kelvor::testing::reliability
