// Files that are not regular files: a device or a named pipe in place of a
// GEDCOM file, a database file or KELVOR.CFG is refused in words instead of
// being read without end (or waited at for ever); an output file or printer
// that is a named pipe nobody reads is reported, not waited for. Every run
// here is a child with a time limit, so a fault fails instead of hanging.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "reliability_fixture.h"
#include "shell/data_directory.h"

namespace kelvor::testing::reliability {
namespace {

// The program with these arguments and extra environment, its standard
// input and output on /dev/null.
BinaryRun runLimited(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  return runBinary(args, [&] {
    int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 0);
    ::dup2(devnull, 1);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
  });
}

class SpecialFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    writeAged(familyDatabase().build(), tmp.path());
    before = PafSnapshot::of(tmp.path());
    cache = "XDG_CACHE_HOME=" + tmp.subdir("cache");
  }
  TempDir tmp;
  OwnTmpdir work;
  PafSnapshot before;
  std::string cache;
};

TEST_F(SpecialFiles, AGedcomFileThatIsADeviceOrAPipeIsRefused) {
  const std::string zero = tmp.file("zero.ged");
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  const std::string fifo = tmp.file("pipe.ged");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {zero, fifo}) {
    BinaryRun run = runLimited({"--batch", path}, {cache});
    ASSERT_TRUE(run.endedInTime()) << path << " status " << run.status;
    EXPECT_EQ(run.code(), 1) << path;
    EXPECT_NE(run.err.find("it is not a regular file."), std::string::npos) << run.err;
  }
}

TEST_F(SpecialFiles, ADatabaseFileThatIsADeviceOrAPipeIsRefused) {
  struct Case {
    const char* name;
    bool fifo;
  };
  for (const Case& c : {Case{kNameFileName, true}, Case{kIndividualFileName, false},
                        Case{kMarriageFileName, true}}) {
    const std::string dir = tmp.subdir(std::string("db-") + c.name);
    ASSERT_TRUE(familyDatabase().build().write(dir));
    ::unlink((dir + c.name).c_str());
    if (c.fifo) {
      ASSERT_EQ(::mkfifo((dir + c.name).c_str(), 0600), 0);
    } else {
      ASSERT_EQ(::symlink("/dev/zero", (dir + c.name).c_str()), 0);
    }
    BinaryRun run = runLimited({"--batch", dir}, {cache});
    ASSERT_TRUE(run.endedInTime()) << c.name << " status " << run.status;
    EXPECT_EQ(run.code(), 1) << c.name;
    EXPECT_NE(run.err.find(std::string("holds ") + c.name + ", which is not a regular file."),
              std::string::npos)
        << run.err;
  }
}

// KELVOR.CFG is read before the first screen: a pipe or a device there
// gives no list, and the list is not saved into it.
TEST_F(SpecialFiles, ARecentFileThatIsADeviceOrAPipeIsNotRead) {
  const std::string fifo = tmp.file("KELVOR.CFG");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = tmp.file("zero.cfg");
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  ChildResult child = inChild([&](int fd) {
    ::alarm(kTimeLimitSeconds);
    std::string said;
    for (const std::string& path : {fifo, zero}) {
      said += std::to_string(readRecentFile(path).size()) + " ";
      said += writeRecentFile(path, {"/some/dir/"}) ? "written " : "kept ";
    }
    say(fd, said);
  });
  EXPECT_TRUE(WIFEXITED(child.status)) << child.status;
  EXPECT_EQ(child.said, "0 kept 0 kept ");
}

// An output file, or the printer, that is a named pipe nobody reads: the
// run says so at once.
TEST_F(SpecialFiles, AnOutputPipeWithoutAReaderIsReported) {
  const std::string fifo = tmp.file("list.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
  };
  const Case cases[] = {
      {{"--batch", "--force", "--output=" + fifo, tmp.path()}, {cache}},
      {{"--batch", "--to=printer", tmp.path()}, {cache, "KELVOR_PRINTER=" + fifo}},
  };
  for (const Case& c : cases) {
    BinaryRun run = runLimited(c.args, c.env);
    ASSERT_TRUE(run.endedInTime()) << c.args[1] << " status " << run.status;
    EXPECT_EQ(run.code(), 1) << c.args[1];
    EXPECT_NE(run.err.find("nobody is reading " + fifo), std::string::npos) << run.err;
    EXPECT_TRUE(work.entries().empty());
  }
  EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before);
}

}  // namespace
}  // namespace kelvor::testing::reliability
