// A GEDCOM file that another program cuts short or rewrites while the tree
// reader reads it: the reading ends with a Status that says so, on one
// thread and in parts, and the process lives on. Each reading runs in a
// child process, so that a reader that dies of the change (a mapped page
// past the file's new end raises SIGBUS) fails the test instead of ending it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>

#include "gedcom/gedcom_tree.h"
#include "support/temp_dir.h"

namespace kelvor::gedcom {
namespace {

// About 10 MB: forty pieces and more of the reader's loading.
std::string largeFile() {
  std::ostringstream out;
  out << "0 HEAD\n1 CHAR UTF-8\n";
  constexpr int kPeople = 60000;
  for (int i = 1; i <= kPeople; ++i) {
    out << "0 @I" << i << "@ INDI\n1 NAME Given" << i << " /Surname" << i % 97
        << "/\n1 BIRT\n2 DATE " << 1 + i % 28 << " MAR " << 1800 + i % 200
        << "\n2 PLAC Some town of a long name, its county, its land\n";
    out << "1 NOTE " << std::string(40, 'x') << "\n2 CONC more of it\n";
  }
  out << "0 TRLR\n";
  return out.str();
}

// What another program does to the file in the middle of the reading.
enum class Change { CutToNothing, CutInHalf, CutMidLine, Rewritten };

void change(const std::string& path, Change how, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  switch (how) {
    case Change::CutToNothing:
      EXPECT_EQ(::ftruncate(fd, 0), 0);
      break;
    case Change::CutInHalf:
      EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size / 2)), 0);
      break;
    case Change::CutMidLine:
      EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size * 3 / 4 + 3)), 0);
      break;
    case Change::Rewritten: {
      const std::string other(4096, '\n');
      EXPECT_EQ(::pwrite(fd, other.data(), other.size(), static_cast<off_t>(size / 2)),
                static_cast<ssize_t>(other.size()));
      break;
    }
  }
  ::close(fd);
}

// In a child: reads `path`, changing it once the reading has loaded a
// piece at or past `changeAt`; exits 0 when the reading told the change.
[[noreturn]] void readChanging(const std::string& path, Change how, size_t size, size_t changeAt,
                               const TreeThreads& threads) {
  std::once_flag once;
  const TreeFileWatch watch = [&](size_t from, size_t) {
    if (from >= changeAt) std::call_once(once, [&] { change(path, how, size); });
  };
  const StatusOr<GedcomTree> read = readGedcomTreeFile(path, kTreeReleaseStep, threads, watch);
  const bool told = !read.isOk() && read.status().code() == Status::Code::IOError &&
                    read.status().message() == path + " changed while it was read; read it again.";
  if (!told) std::fprintf(stderr, "%s\n", read.isOk() ? "a tree" : read.status().message().c_str());
  std::fflush(nullptr);
  ::_exit(told ? 0 : 1);
}

TEST(GedcomTreeFile, AFileChangedWhileReadIsToldNotACrash) {
  const std::string bytes = largeFile();
  struct Way {
    const char* name;
    TreeThreads threads;
    size_t changeAt;  // the change comes after the first piece at or past it
  };
  // In parts, the change comes while a later part is read on a thread of
  // its own.
  const Way ways[] = {
      {"one thread, after the first piece", TreeThreads{1}, 0},
      {"one thread, half way", TreeThreads{1}, bytes.size() / 2},
      {"in parts, after the first piece", TreeThreads{4, size_t{1} << 20}, 0},
      {"in parts, in a later part", TreeThreads{4, size_t{1} << 20}, bytes.size() / 2},
  };
  for (const Way& way : ways) {
    for (Change how :
         {Change::CutToNothing, Change::CutInHalf, Change::CutMidLine, Change::Rewritten}) {
      SCOPED_TRACE(std::string(way.name) + ", change " + std::to_string(static_cast<int>(how)));
      kelvor::testing::TempDir dir;
      const std::string path = dir.path() + "family.ged";
      kelvor::testing::writeText(path, bytes);
      // Written long ago, so that a change within the clock's tick is seen.
      const struct timespec longAgo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), longAgo, 0), 0);
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) readChanging(path, how, bytes.size(), way.changeAt, way.threads);
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_FALSE(WIFSIGNALED(status)) << "the reader died of " << ::strsignal(WTERMSIG(status));
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the change was not told";
    }
  }
}

// A file left alone reads as the same bytes held in memory, however the
// reading is shared.
TEST(GedcomTreeFile, AFileLeftAloneReadsAsItsBytes) {
  kelvor::testing::TempDir dir;
  const std::string path = dir.path() + "family.ged";
  const std::string bytes = largeFile();
  kelvor::testing::writeText(path, bytes);
  const StatusOr<GedcomTree> inMemory = readGedcomTree(bytes, path, TreeThreads{1});
  ASSERT_TRUE(inMemory.isOk());
  for (const TreeThreads& threads : {TreeThreads{1}, TreeThreads{4, size_t{1} << 20}}) {
    size_t loaded = 0;
    std::mutex m;
    const TreeFileWatch watch = [&](size_t from, size_t to) {
      const std::lock_guard<std::mutex> lock(m);
      loaded += to - from;
    };
    const StatusOr<GedcomTree> read = readGedcomTreeFile(path, 4096, threads, watch);
    ASSERT_TRUE(read.isOk()) << read.status().message();
    EXPECT_EQ(read.value().tree.texts, inMemory.value().tree.texts);
    EXPECT_EQ(read.value().tree.links, inMemory.value().tree.links);
    EXPECT_EQ(read.value().tree.individuals.size(), inMemory.value().tree.individuals.size());
    EXPECT_EQ(read.value().notes, inMemory.value().notes);
    EXPECT_GE(loaded, bytes.size());
  }
}

}  // namespace
}  // namespace kelvor::gedcom
