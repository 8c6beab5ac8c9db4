// File systems that fail under the program: a full disk (a file size limit
// in a forked child), a data directory that is a file, an output directory
// that does not exist, KELVOR.CFG that cannot be written. Each gives a
// message in words, leaves the PAF files as they were and no work file, and
// never leaves KELVOR.CFG half written.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/directory_lock.h"
#include "reliability_fixture.h"
#include "report/index_lines.h"
#include "report/run_fixture.h"
#include "run/run_messages.h"
#include "selection/run_driver.h"
#include "shell/data_directory.h"
#include "shell/execution.h"
#include "shell/program.h"
#include "shell/run_screens.h"
#include "support/screen_context.h"

namespace kelvor::testing::reliability {
namespace {

// Runs `work` in a child whose files cannot grow beyond `limit` bytes, as on
// a disk that is full; a write past it fails with EFBIG instead of a signal.
// The limit is lifted again before the child reports.
ChildResult withFileSizeLimit(rlim_t limit, const std::function<std::string()>& work) {
  return inChild([&](int fd) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string said = work();
    setrlimit(RLIMIT_FSIZE, &old);
    say(fd, said);
  });
}

class FailingFileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    writeAged(familyDatabase().build(), tmp.path());
    before = PafSnapshot::of(tmp.path());
  }
  TempDir tmp;
  PafSnapshot before;
};

TEST_F(FailingFileSystem, AFullDiskStopsTheRunWithAMessage) {
  struct Case {
    const char* label;
    rlim_t limit;
    std::vector<std::string> options;
    const char* file;  // named in the message
  };
  // The family's list with its index is longer than 600 bytes; its 4
  // marriages have 8 index lines of more than 260 bytes. A batch run keeps
  // TEMP.FIL, TEMP.DAT and its index lines in memory (AFullDiskWhileTempFil-
  // IsWrittenStopsTheRun and IndexOnAFullDisk below fill TEMP.FIL and KV.IDX
  // in the full-screen program), so the list is what overflows.
  const Case cases[] = {
      {"output file", 600, {"--index", "--force", "--output=" + tmp.file("list.txt")}, "list.txt"},
      {"the marriages' index",
       260,
       {"--events=all-marriages", "--divorced", "--index", "--force",
        "--output=" + tmp.file("list.txt")},
       "list.txt"},
  };
  for (const Case& c : cases) {
    ChildResult child = withFileSizeLimit(c.limit, [&] {
      BatchResult r = runBatchWith(c.options, tmp.path());
      return std::to_string(r.code) + "\n" + r.err;
    });
    ASSERT_TRUE(WIFEXITED(child.status)) << c.label;
    EXPECT_EQ(child.said.substr(0, 2), "1\n") << c.label << ": " << child.said;
    EXPECT_NE(child.said.find("could not be written"), std::string::npos) << c.label << child.said;
    EXPECT_NE(child.said.find(c.file), std::string::npos) << c.label << child.said;
    EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before) << c.label;
    EXPECT_TRUE(noWorkFiles(tmp.path())) << c.label;
  }
}

// A full disk while the full-screen program writes TEMP.FIL in the data
// directory: the run stops with the file named in words, and no work file
// is left. The family's 9 birthdays make a TEMP.FIL of 378 bytes.
TEST_F(FailingFileSystem, AFullDiskWhileTempFilIsWrittenStopsTheRun) {
  ChildResult child = withFileSizeLimit(100, [&] {
    VirtualConsole vc;
    ProgramState state = dataDirectoryState(vc.clock, tmp.path());
    kelvor::testing::ScreenContext context{vc.console, state};
    RunState run;
    return selectAndSort(context, run, presetStart(0)).message();
  });
  ASSERT_TRUE(WIFEXITED(child.status));
  EXPECT_EQ(child.said, "The file " + tmp.file(kUnsortedFileName) + " could not be written.");
  EXPECT_TRUE(noWorkFiles(tmp.path()));
  EXPECT_FALSE(fileExists(tmp.file("KELVOR.LCK")));
  EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before);
}

// A full disk while KV.IDX is written in the full-screen program, where the
// work files stay in the data directory between runs: the failure is told
// in words and no part of KV.IDX is left behind for a later index to read.
TEST(IndexOnAFullDisk, LeavesNoPartOfKvIdx) {
  testing::RunFixture f;
  f.state.settings.createIndex = true;
  using testing::dateKey;
  f.writeEntries({f.birthday(dateKey(5, 1, 1990), 1, 1), f.birthday(dateKey(23, 2, 1985), 2, 2),
                  f.birthday(dateKey(1, 3, 2001), 5, 5)});
  const std::string index = f.file(kIndexFileName);
  // Three index lines of about 31 bytes: the second one does not fit.
  ChildResult child =
      withFileSizeLimit(40, [&] { return runOutputPass(f.context, f.run, f.devices).message(); });
  EXPECT_EQ(child.said, "The file " + index + " could not be written: file too large.");
  EXPECT_FALSE(fileExists(index)) << "a partial KV.IDX was left: " << readText(index);
  EXPECT_TRUE(f.pafFilesIntact());
}

// TEMP.DAT cut short under a pass, holding fewer entries than the run
// counted: the pass reads ahead of the lines it builds, yet it stops in
// words at the first entry it cannot read, wherever that lies, and makes
// no list; a whole TEMP.DAT gives the whole list.
TEST(SortedFileCutShort, StopsThePassInWords) {
  using testing::dateKey;
  for (const EventType event : {EventType::Birthdays, EventType::Marriages}) {
    for (int held = 0; held <= 6; ++held) {
      testing::RunFixture f(event);
      f.useFile(PrintOption::PlainFile, "list.txt");
      std::vector<EventEntry> entries;
      for (int k = 1; k <= 6; ++k) {
        entries.push_back(event == EventType::Marriages
                              ? testing::marriageEntry(dateKey(k, 1, 1990), 1, 1, 2)
                              : f.birthday(dateKey(k, 1, 1990), 1, 1));
      }
      f.writeEntries(entries);
      ASSERT_EQ(::truncate(f.tempDat().c_str(), off_t{held} * kEventEntryLength), 0);
      const Status outcome = runOutputPass(f.context, f.run, f.devices);
      const std::string label =
          std::string(event == EventType::Marriages ? "marriages" : "births") + ", " +
          std::to_string(held) + " held";
      if (held == 6) {
        EXPECT_TRUE(outcome.isOk()) << label << ": " << outcome.message();
        EXPECT_TRUE(fileExists(f.file("list.txt"))) << label;
        continue;
      }
      EXPECT_FALSE(outcome.isOk()) << label;
      EXPECT_NE(outcome.message().find(f.tempDat()), std::string::npos)
          << label << ": " << outcome.message();
      EXPECT_NE(outcome.message().find("could not be read"), std::string::npos)
          << label << ": " << outcome.message();
      EXPECT_FALSE(fileExists(f.file("list.txt"))) << label;
    }
  }
}

// A data directory on a read-only file system: the directory is mounted
// read-only in a mount namespace of a child of its own (where the system
// allows one; a test run as root cannot be kept from writing otherwise).
// The list is made all the same: the work files go to a private directory,
// in a batch run and in the full-screen program alike.
TEST_F(FailingFileSystem, AReadOnlyDataDirectoryStillGivesItsList) {
  OwnTmpdir work;
  ChildResult child = inChild([&](int fd) {
    const char* dir = tmp.path().c_str();
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount(dir, dir, nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, dir, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      say(fd, "no mount namespace");
      return;
    }
    BatchResult r = runBatchWith({"--index"}, tmp.path());
    std::string said = std::to_string(r.code) + "\n" + r.err;
    said += r.out.find("BAKER") != std::string::npos ? "listed\n" : "not listed\n";

    VirtualConsole vc;
    ProgramState state = dataDirectoryState(vc.clock, tmp.path());
    kelvor::testing::ScreenContext context{vc.console, state};
    RunState run;
    said += selectAndSort(context, run, presetStart(0)).isOk() ? "full screen ready\n"
                                                               : "full screen refused\n";
    say(fd, said);
  });
  if (child.said == "no mount namespace") GTEST_SKIP() << "no read-only mount can be made here";
  EXPECT_EQ(child.said, "0\nlisted\nfull screen ready\n");
  EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before);
  EXPECT_TRUE(noWorkFiles(tmp.path()));
  EXPECT_TRUE(work.entries().empty());
}

// A database the user may only read (another user's, or a copy kept
// read-only): the list is made from it, the files untouched.
TEST_F(FailingFileSystem, AUserWhoMayOnlyReadTheDatabaseGetsTheList) {
  OwnTmpdir work;
  ::chmod(work.path().c_str(), 01777);
  ::chmod(tmp.path().c_str(), 0555);
  for (const char* name : {kNameFileName, kIndividualFileName, kMarriageFileName}) {
    ::chmod(tmp.file(name).c_str(), 0444);
  }
  ChildResult child = inChild([&](int fd) {
    if (!becomeUnprivileged()) return say(fd, "cannot give up root");
    BatchResult r = runBatchWith({"--index"}, tmp.path());
    say(fd, std::to_string(r.code) + "\n" + r.err +
                (r.out.find("BAKER") != std::string::npos ? "listed" : "not listed"));
  });
  ::chmod(tmp.path().c_str(), 0755);
  EXPECT_EQ(child.said, "0\nlisted");
  EXPECT_TRUE(noWorkFiles(tmp.path()));
  EXPECT_TRUE(work.entries().empty());
}

// A data directory that can be written in but not locked (here: not
// opened for reading, mode 0333): the full-screen run is refused in words
// instead of going on unlocked beside another one's work files.
TEST_F(FailingFileSystem, ADirectoryThatCannotBeLockedRefusesTheRunInWords) {
  ::chmod(tmp.path().c_str(), 0333);
  ChildResult child = inChild([&](int fd) {
    if (!becomeUnprivileged()) return say(fd, "cannot give up root");
    VirtualConsole vc;
    ProgramState state = dataDirectoryState(vc.clock, tmp.path());
    struct Recorder : Keyboard {
      explicit Recorder(const Screen& s) : screen(s) {}
      KeyCode waitKey() override {
        if (shown.empty()) shown = screen.rowTrimmed(18) + " " + screen.rowTrimmed(19);
        return keys::kEsc;
      }
      const Screen& screen;
      std::string shown;
    } keys(vc.screen);
    Console console{vc.screen, keys, vc.sound, vc.clock};
    kelvor::testing::ScreenContext context{console, state};
    RunState run;
    const Status outcome = selectAndSort(context, run, presetStart(0));
    showSelectionFailure(context, outcome);
    say(fd, (outcome.code() == Status::Code::Busy ? "refused: " : "went on: ") + keys.shown);
  });
  ::chmod(tmp.path().c_str(), 0755);
  EXPECT_EQ(child.said.rfind("refused: No list can be made from " + tmp.path(), 0), 0u)
      << child.said;
  EXPECT_NE(child.said.find("cannot be locked"), std::string::npos) << child.said;
  EXPECT_TRUE(noWorkFiles(tmp.path()));
  EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before);
}

TEST_F(FailingFileSystem, PathsThatCannotBeUsedAreRefusedInWords) {
  const std::string asFile = tmp.file("plain-file");
  writeText(asFile, "not a directory");
  struct Case {
    const char* label;
    std::string directory;
    std::vector<std::string> options;
    const char* message;
  };
  const Case cases[] = {
      {"data directory is a file", asFile, {}, "does not exist"},
      {"data directory below a file", asFile + "/db", {}, "does not exist"},
      {"data directory without a database", tmp.subdir("empty"), {}, "does not contain a PAF"},
      {"output in a missing directory",
       tmp.path(),
       {"--output=" + tmp.file("missing/list.txt")},
       "could not be written: no such file or directory"},
      {"output below a file",
       tmp.path(),
       {"--output=" + asFile + "/list.txt"},
       "could not be written: not a directory"},
      {"output is a directory",
       tmp.path(),
       {"--output=" + tmp.subdir("folder"), "--force"},
       "could not be written"},
      {"output on a full device",
       tmp.path(),
       {"--output=/dev/full", "--force"},
       "could not be written: no space left on device"},
  };
  for (const Case& c : cases) {
    BatchResult r = runBatchWith(c.options, c.directory);
    EXPECT_EQ(r.code, 1) << c.label;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.label << ": " << r.err;
    EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before) << c.label;
    EXPECT_TRUE(noWorkFiles(tmp.path())) << c.label;
  }
}

// The interactive run says the same on the screen and goes on to the
// run-again options.
TEST_F(FailingFileSystem, AnOutputFileThatCannotBeWrittenIsShownOnTheScreen) {
  VirtualConsole vc(LocalTime{2024, 6, 15, 12, 0, 0});
  ProgramState state = dataDirectoryState(vc.clock, tmp.path());
  state.settings.printOption = PrintOption::PlainFile;
  state.outputFileName = tmp.file("missing/list.txt");
  std::string shown;
  struct Recorder : Keyboard {
    Recorder(const Screen& s, std::string& shown) : screen(s), text(shown) {}
    KeyCode waitKey() override {
      if (text.empty()) {
        // The rows joined again by one blank: the message is broken at blanks.
        for (int row = 1; row <= kScreenRows; ++row) text += screen.rowTrimmed(row) + " ";
        return ' ';
      }
      return 'd';  // "Return to Main Menu"
    }
    const Screen& screen;
    std::string& text;
  } keys(vc.screen, shown);
  Console console{vc.screen, keys, vc.sound, vc.clock};
  Context recorded{console, state};
  runSelection(recorded);
  EXPECT_NE(shown.find("The file " + tmp.file("missing/list.txt") + " could not be written"),
            std::string::npos)
      << shown;
  EXPECT_TRUE(noWorkFiles(tmp.path()));
  EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before);
}

// ----------------------------------------------------------------- KELVOR.CFG

const std::vector<std::string> kOldList = {"/old/one/", "/old/two/"};
const std::vector<std::string> kNewList = {"/new/" + std::string(300, 'x') + "/", "/old/one/"};

std::vector<std::string> leftovers(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(RecentFileWrittenWhole, AFailedWriteLeavesTheOldFile) {
  TempDir tmp;
  const std::string path = tmp.file(kRecentFileName);
  ASSERT_TRUE(writeRecentFile(path, kOldList));
  const std::string old = readText(path);
  ChildResult child =
      withFileSizeLimit(64, [&] { return writeRecentFile(path, kNewList) ? "written" : "failed"; });
  EXPECT_EQ(child.said, "failed");
  EXPECT_EQ(readText(path), old);
  EXPECT_EQ(readRecentFile(path), kOldList);
  EXPECT_EQ(leftovers(tmp.path()), std::vector<std::string>{kRecentFileName})
      << "a temporary file was left";

  ASSERT_TRUE(writeRecentFile(path, kNewList));
  EXPECT_EQ(readRecentFile(path), kNewList);
}

TEST(RecentFileWrittenWhole, AFolderThatIsAFileFailsWithoutHarm) {
  TempDir tmp;
  writeText(tmp.file("config"), "a file where the folder should be");
  EXPECT_FALSE(writeRecentFile(tmp.file("config/KELVOR.CFG"), kOldList));
  EXPECT_EQ(readText(tmp.file("config")), "a file where the folder should be");
}

// Choosing a directory still works when its list cannot be saved; the user
// is told once.
TEST(RecentFileWrittenWhole, ValidationTellsWhenTheListCannotBeSaved) {
  TempDir tmp;
  const std::string db = tmp.subdir("db");
  ASSERT_TRUE(familyDatabase().write(db));
  writeText(tmp.file("config"), "a file where the folder should be");
  VirtualConsole vc;
  ProgramState state = initialState(vc.clock);
  state.configPath = tmp.file("config/KELVOR.CFG");
  std::string shown;
  struct Recorder : Keyboard {
    Recorder(const Screen& s, std::string& shown) : screen(s), text(shown) {}
    KeyCode waitKey() override {
      // The rows joined again by one blank: the message is broken at blanks.
      for (int row = 1; row <= kScreenRows; ++row) text += screen.rowTrimmed(row) + " ";
      return ' ';
    }
    const Screen& screen;
    std::string& text;
  } keys(vc.screen, shown);
  Console console{vc.screen, keys, vc.sound, vc.clock};
  kelvor::testing::ScreenContext context{console, state};
  for (int time = 0; time < 2; ++time) {
    state.dataDirectory = db;
    EXPECT_TRUE(validateDataDirectory(context)) << time;
  }
  const std::string message =
      "The list of recent directories could not be saved in " + tmp.file("config/KELVOR.CFG");
  EXPECT_NE(shown.find(message), std::string::npos) << shown;
  EXPECT_EQ(shown.find(message), shown.rfind(message)) << "told more than once";
}

}  // namespace
}  // namespace kelvor::testing::reliability
