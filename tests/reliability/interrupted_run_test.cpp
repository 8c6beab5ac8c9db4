// Interrupted runs leave nothing behind: a work file's cleanup is
// registered for as long as the file exists, so the program's end at any
// moment (a signal included) deletes it; a full-screen run holds the data
// directory's lock, so a second one there is refused in words, while batch
// runs keep their work files in private directories and meet nobody.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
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
#include "support/screen_context.h"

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
  explicit InteractiveRun(const std::string& dir) : state(dataDirectoryState(vc.clock, dir)) {
    state.settings.currentYear = 2024;
    state.settings.onlyBefore = 2024;
  }
  void run(const std::function<void()>& atFirstWait) {
    InterruptingKeyboard keys(vc.screen, atFirstWait);
    Console console{vc.screen, keys, vc.sound, vc.clock};
    kelvor::testing::ScreenContext context{console, state};
    runSelection(context);
  }
  VirtualConsole vc;
  ProgramState state;
};

class InterruptedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // With a list longer than a small pipe holds, so that a run writing to
    // a pipe nobody empties waits in its output phase.
    pafwriter::PafDatabase db = familyDatabase();
    for (int i = 0; i < 200; ++i) {
      db.addPerson(
          pafwriter::Person{.surname = "FILLER", .given1 = "Person", .birthDate = "1 JAN 1950"});
    }
    writeAged(db.build(), tmp.path());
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

// A named pipe as the output file, with a reader that never reads and room
// for less than the list, holds the program in its output phase (its work
// files are in its memory).
struct BlockedBinary {
  explicit BlockedBinary(const std::string& dir) : fifo(dir + "list.fifo") {
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(reader, 0);
    ::fcntl(reader, F_SETPIPE_SZ, 4096);
    std::fflush(nullptr);
    pid = ::fork();
    if (pid == 0) {
      int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 2);
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      const std::string output = "--output=" + fifo;
      ::execl(KELVOR_BINARY, KELVOR_BINARY, "--batch", "--force", output.c_str(), dir.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The run has sorted its events once its first writes have filled the
    // pipe.
    for (int tries = 0; tries < 3000 && !pipeFull(); ++tries) ::usleep(10'000);
    ready = pipeFull();
  }
  // A program still held (a test that failed before ending it) is killed,
  // so that the test ends.
  ~BlockedBinary() {
    if (pid > 0) end(SIGKILL);
    if (reader >= 0) ::close(reader);
  }
  bool pipeFull() const {
    int queued = 0;
    return ::ioctl(reader, FIONREAD, &queued) == 0 && queued >= 4096;
  }
  int end(int signal) {
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
  std::string fifo;
  int reader = -1;
  pid_t pid = -1;
  bool ready = false;
};

TEST_F(InterruptedRun, SignalsEndTheProgramWithoutWorkFiles) {
  OwnTmpdir work;
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM}) {
    BlockedBinary program(tmp.path());
    ASSERT_TRUE(program.ready) << "the program never reached its output";
    EXPECT_TRUE(work.entries().empty()) << "a batch run made a work directory";
    int status = program.end(signal);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    EXPECT_TRUE(noWorkFiles(tmp.path())) << signal;
    EXPECT_TRUE(work.entries().empty()) << signal;
    EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before) << signal;
    ::unlink(program.fifo.c_str());
  }
}

// Two batch runs on one data directory at once: the second makes its list
// beside the first, and neither leaves a file anywhere.
TEST_F(InterruptedRun, ASecondBatchRunWhileOneRunsWorksBesideIt) {
  OwnTmpdir work;
  {
    BlockedBinary first(tmp.path());
    ASSERT_TRUE(first.ready) << "the first program never reached its output";
    BatchResult second = runBatchWith({"--events=deaths"}, tmp.path());
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_NE(second.out.find("BAKER"), std::string::npos) << second.out;
    EXPECT_TRUE(work.entries().empty());
    EXPECT_TRUE(noWorkFiles(tmp.path()));
    first.end(SIGTERM);
    ::unlink(first.fifo.c_str());
  }
  EXPECT_TRUE(work.entries().empty());
  EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before);
}

// Eight batch runs of the same list at once, as from cron: all succeed with
// the same list.
TEST_F(InterruptedRun, EightBatchRunsAtOnceAllSucceed) {
  OwnTmpdir work;
  constexpr int kRuns = 8;
  std::vector<std::string> outputs;
  std::vector<pid_t> pids;
  for (int i = 0; i < kRuns; ++i) {
    outputs.push_back(work.path() + "list" + std::to_string(i) + ".txt");
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      const std::string output = "--output=" + outputs.back();
      ::execl(KELVOR_BINARY, KELVOR_BINARY, "--batch", "--index", "--events=all-birthdays",
              output.c_str(), tmp.path().c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const std::string first = readText(outputs[0]);
  EXPECT_NE(first.find("BAKER"), std::string::npos);
  for (const std::string& output : outputs) EXPECT_EQ(readText(output), first) << output;
  EXPECT_EQ(work.entries().size(), outputs.size()) << "a work directory stayed";
  EXPECT_TRUE(noWorkFiles(tmp.path()));
}

// The lock held by another process that does nothing else, as a full-screen
// session does: a second full-screen run is refused in words, a batch run
// is not held up, and no lock file is left in the directory.
TEST_F(InterruptedRun, ALockHeldByAnotherProcessRefusesOnlyAFullScreenRun) {
  int toChild[2];
  int fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    DirectoryLock lock;
    char answer = lock.acquire(tmp.path()).isOk() ? 'L' : 'F';
    (void)!::write(fromChild[1], &answer, 1);
    (void)!::read(toChild[0], &answer, 1);  // until the parent is done
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(fromChild[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'L');
  BatchResult batch = runBatchWith({"--events=all-marriages"}, tmp.path());
  InteractiveRun fullScreen(tmp.path());
  std::string shown;
  fullScreen.run([&] { shown = fullScreen.vc.screen.rowText(18); });
  (void)!::write(toChild[1], "x", 1);
  ::waitpid(pid, nullptr, 0);
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);

  EXPECT_EQ(batch.code, 0) << batch.err;
  EXPECT_NE(shown.find("Another kelvor is making a list from"), std::string::npos) << shown;
  EXPECT_TRUE(noWorkFiles(tmp.path()));
  EXPECT_FALSE(fileExists(tmp.file("KELVOR.LCK")));
  EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before);
}

}  // namespace
}  // namespace kelvor::testing::reliability
