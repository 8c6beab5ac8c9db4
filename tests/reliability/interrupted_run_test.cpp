// Interrupted runs leave nothing behind: a work file's cleanup is
// registered for as long as the file exists, so the program's end at any
// moment (a signal included) deletes it; and a run holds the data
// directory's lock, so a second one there is refused in words.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/console.h"
#include "platform/directory_lock.h"
#include "platform/terminal_session.h"
#include "reliability_fixture.h"
#include "selection/run_driver.h"
#include "shell/execution.h"
#include "shell/program.h"

namespace kelvor::testing::reliability {
namespace {

// Calls `atFirstWait` the first time the run waits for a key, then leaves
// every screen: Esc, "Return to Main Menu" from the run-again options and
// from the choice of the starting individual.
class InterruptingKeyboard : public Keyboard {
 public:
  InterruptingKeyboard(const Screen& screen, std::function<void()> atFirstWait)
      : screen_(screen), atFirstWait_(std::move(atFirstWait)) {}
  KeyCode waitKey() override {
    if (waits_++ == 0) atFirstWait_();
    if (waits_ > 40) throw KeysExhausted();
    const std::string title = screen_.rowText(8);
    if (title.find("Run Again Options") != std::string::npos) return 'd';
    if (title.find("Identify Starting Individual") != std::string::npos) return '0';
    return keys::kEsc;
  }

 private:
  const Screen& screen_;
  std::function<void()> atFirstWait_;
  int waits_ = 0;
};

struct InteractiveRun {
  explicit InteractiveRun(const std::string& dir) : state(initialState(vc.clock)) {
    state.dataDirectory = dir;
    state.settings.indivHeader = readPafHeader(dir, kIndividualFileName).value();
    state.settings.marrHeader = readPafHeader(dir, kMarriageFileName).value();
    state.settings.currentYear = 2024;
    state.settings.onlyBefore = 2024;
  }
  void run(const std::function<void()>& atFirstWait) {
    InterruptingKeyboard keys(vc.screen, atFirstWait);
    Console console{vc.screen, keys, vc.sound, vc.clock};
    Context context{console, state};
    runSelection(context);
  }
  VirtualConsole vc;
  ProgramState state;
};

class InterruptedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    writeAged(familyDatabase().build(), tmp.path());
    before = PafSnapshot::of(tmp.path());
  }
  TempDir tmp;
  PafSnapshot before;
};

// The program's end while the events are being selected: TEMP.FIL exists
// (the starting individual is being asked for) and goes with the cleanups.
TEST_F(InterruptedRun, EndDuringTheSelectionDeletesTempFil) {
  InteractiveRun r(tmp.path());
  r.state.settings.familyScope = FamilyScope::DescendantsOnly;
  bool existed = false;
  r.run([&] {
    existed = fileExists(tmp.file(kUnsortedFileName));
    runCleanups();
  });
  EXPECT_TRUE(existed);
  EXPECT_TRUE(noWorkFiles(tmp.path()));
  EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before);
}

// The program's end while the list is on the screen: TEMP.DAT exists and
// goes with the cleanups.
TEST_F(InterruptedRun, EndDuringTheOutputDeletesTempDat) {
  for (bool index : {false, true}) {
    InteractiveRun r(tmp.path());
    r.state.settings.printOption = PrintOption::Screen;
    r.state.settings.createIndex = index;
    bool existed = false;
    r.run([&] {
      existed = fileExists(tmp.file(kSortedFileName)) && !fileExists(tmp.file(kUnsortedFileName));
      runCleanups();
      EXPECT_TRUE(noWorkFiles(tmp.path()));
    });
    EXPECT_TRUE(existed) << index;
    EXPECT_TRUE(noWorkFiles(tmp.path())) << index;
    EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before) << index;
  }
}

// A run that ends normally leaves no cleanup registered for files it has
// deleted itself: running the cleanups afterwards deletes nothing of a
// later run's.
TEST_F(InterruptedRun, AFinishedRunLeavesNoCleanupBehind) {
  BatchResult r = runBatchWith({"--events=all-birthdays"}, tmp.path());
  ASSERT_EQ(r.code, 0) << r.err;
  writeText(tmp.file(kSortedFileName), "a later run's work");
  runCleanups();
  EXPECT_EQ(readText(tmp.file(kSortedFileName)), "a later run's work");
}

// A named pipe as the output file holds the program in the output phase
// (its opening waits for a reader) with TEMP.DAT and the lock in place.
struct BlockedBinary {
  explicit BlockedBinary(const std::string& dir) : fifo(dir + "list.fifo") {
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::fflush(nullptr);
    pid = ::fork();
    if (pid == 0) {
      int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 2);
      const std::string output = "--output=" + fifo;
      ::execl(KELVOR_BINARY, KELVOR_BINARY, "--batch", "--force", output.c_str(), dir.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The run has sorted its events once TEMP.FIL is gone and TEMP.DAT is
    // there; it then waits at the pipe.
    for (int tries = 0; tries < 3000 && !(fileExists(dir + kSortedFileName) &&
                                          !fileExists(dir + kUnsortedFileName));
         ++tries) {
      ::usleep(10'000);
    }
    ready = fileExists(dir + kSortedFileName);
  }
  int end(int signal) {
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }
  std::string fifo;
  pid_t pid = -1;
  bool ready = false;
};

TEST_F(InterruptedRun, SignalsEndTheProgramWithoutWorkFiles) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    BlockedBinary program(tmp.path());
    ASSERT_TRUE(program.ready) << "the program never reached its output";
    int status = program.end(signal);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    EXPECT_TRUE(noWorkFiles(tmp.path())) << signal;
    EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before) << signal;
    ::unlink(program.fifo.c_str());
  }
}

// Two programs on one data directory: the second is refused in words while
// the first one runs, and works once it has ended.
TEST_F(InterruptedRun, ASecondRunWhileOneRunsIsRefused) {
  {
    BlockedBinary first(tmp.path());
    ASSERT_TRUE(first.ready) << "the first program never reached its output";
    const std::string work = readText(tmp.file(kSortedFileName));
    BatchResult second = runBatchWith({"--events=deaths"}, tmp.path());
    EXPECT_EQ(second.code, 1);
    EXPECT_NE(second.err.find("Another kelvor is making a list from " + tmp.path()),
              std::string::npos)
        << second.err;
    EXPECT_EQ(readText(tmp.file(kSortedFileName)), work) << "the first run's work file changed";
    first.end(SIGTERM);
    ::unlink(first.fifo.c_str());
  }
  BatchResult after = runBatchWith({"--events=deaths"}, tmp.path());
  EXPECT_EQ(after.code, 0) << after.err;
  EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before);
}

// The lock held by another process that does nothing else.
TEST_F(InterruptedRun, ALockHeldByAnotherProcessRefusesTheRun) {
  int toChild[2];
  int fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    DirectoryLock lock;
    char answer = lock.acquire(tmp.path()) == DirectoryLock::Result::Locked ? 'L' : 'F';
    (void)!::write(fromChild[1], &answer, 1);
    (void)!::read(toChild[0], &answer, 1);  // until the parent is done
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(fromChild[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'L');
  BatchResult refused = runBatchWith({"--events=all-marriages"}, tmp.path());
  (void)!::write(toChild[1], "x", 1);
  ::waitpid(pid, nullptr, 0);
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);

  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("Another kelvor is making a list from"), std::string::npos)
      << refused.err;
  EXPECT_TRUE(noWorkFiles(tmp.path()));
  EXPECT_TRUE(fileExists(tmp.file(kLockFileName)));
  EXPECT_EQ(runBatchWith({"--events=all-marriages"}, tmp.path()).code, 0);
}

}  // namespace
}  // namespace kelvor::testing::reliability
