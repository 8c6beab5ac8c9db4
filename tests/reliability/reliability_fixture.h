// What the reliability tests share: a family database, a snapshot of the
// three PAF files (bytes and modification times) to compare after a run,
// batch runs through runBatch with their error text, and runs in a forked
// child for what a test process must not do to itself (a file size limit,
// holding a lock as another process).
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "paf/paf_files.h"
#include "pafwrite/paf_writer.h"
#include "platform/files.h"
#include "platform/time_source.h"
#include "run/run_files.h"
#include "shell/batch_mode.h"
#include "shell/command_line.h"
#include "shell/program.h"
#include "support/temp_dir.h"

namespace kelvor::testing::reliability {

// Three generations with a second marriage, a divorce, a deleted child, a
// deleted marriage, deaths and burials: every event kind finds something,
// in every family scope from RIN 4 (the son of the first marriage).
inline pafwriter::PafDatabase familyDatabase() {
  using pafwriter::Marriage;
  using pafwriter::Person;
  pafwriter::PafDatabase db;
  auto add = [&db](char sex, const char* surname, const char* given, const char* birth,
                   const char* death = "", const char* burial = "") {
    return db.addPerson(Person{.surname = surname,
                               .given1 = given,
                               .sex = sex,
                               .birthDate = birth,
                               .deathDate = death,
                               .burialDate = burial});
  };
  int grandfather = add('M', "BAKER", "Thomas", "3 MAY 1850", "12 DEC 1920", "15 DEC 1920");
  int first = add('F', "HILL", "Mary", "4 APR 1852", "1 JAN 1880", "4 JAN 1880");
  int second = add('F', "STONE", "Sarah", "6 JUN 1860");
  int son = add('M', "BAKER", "William", "7 JUL 1975");
  int daughter = add('F', "BAKER", "Elizabeth", "9 MAR 1878");
  int lost = add('M', "BAKER", "Infant", "1 MAY 1879");
  int half = add('F', "BAKER", "Jane", "9 SEP 1885");
  int wife = add('F', "COOPER", "Alice", "2 FEB 1977");
  int grandson = add('M', "BAKER", "George", "25 DEC 2000", "1 MAR 2020", "5 MAR 2020");
  int husband = add('M', "WRIGHT", "Edward", "10 OCT 1870");
  db.addMarriage(Marriage{.husband = grandfather,
                          .wife = first,
                          .date = "10 OCT 1873",
                          .children = {son, daughter, lost}});
  db.addMarriage(
      Marriage{.husband = grandfather, .wife = second, .date = "1 JUN 1882", .children = {half}});
  db.addMarriage(
      Marriage{.husband = son, .wife = wife, .date = "14 FEB 1999", .children = {grandson}});
  db.addMarriage(
      Marriage{.husband = husband, .wife = daughter, .date = "3 AUG 1998", .divorced = true});
  int gone = db.addMarriage(Marriage{.husband = grandson, .date = "1 JAN 2020"});
  db.deletePerson(lost);
  db.deleteMarriage(gone);
  return db;
}

inline constexpr int kStartRin = 4;

// The three PAF files of a directory as they are now.
struct PafSnapshot {
  struct File {
    std::vector<uint8_t> bytes;
    int64_t mtimeNs = -1;
    bool operator==(const File&) const = default;
  };
  File name, indiv, marr;
  bool operator==(const PafSnapshot&) const = default;

  static File take(const std::string& path) {
    File f;
    f.bytes = readBytes(path);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
      f.mtimeNs = int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    }
    return f;
  }
  static PafSnapshot of(const std::string& dir) {
    return {take(dir + kNameFileName), take(dir + kIndividualFileName),
            take(dir + kMarriageFileName)};
  }
};

// Writes the database and moves the files' times into the past, so that a
// write within the same clock tick would still show as a new time.
inline void writeAged(const pafwriter::PafFiles& files, const std::string& dir) {
  ASSERT_TRUE(files.write(dir));
  for (const char* name : {kNameFileName, kIndividualFileName, kMarriageFileName}) {
    const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir + name).c_str(), times, 0), 0);
  }
}

// True when neither TEMP.FIL nor TEMP.DAT is in the directory.
inline bool noWorkFiles(const std::string& dir) {
  return !fileExists(dir + kUnsortedFileName) && !fileExists(dir + kSortedFileName) &&
         !directoryExists(dir + kUnsortedFileName);
}

// The full-screen program's state with `dir` chosen as its data directory,
// as choosing it leaves it: the headers of both PAF files read.
inline ProgramState dataDirectoryState(const TimeSource& time, const std::string& dir) {
  ProgramState state = initialState(time);
  state.dataDirectory = dir;
  state.settings.indivHeader = readPafHeader(dir, kIndividualFileName).value();
  state.settings.marrHeader = readPafHeader(dir, kMarriageFileName).value();
  return state;
}

// Batch runs keep their work files in memory, and the full-screen program
// makes a private work directory under $TMPDIR when the data directory
// cannot be written: a test gives them a TMPDIR of its own, to see what is
// made there and that nothing of it stays.
class OwnTmpdir {
 public:
  OwnTmpdir() {
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) old_ = old;
    hadOld_ = old != nullptr;
    ::setenv("TMPDIR", dir_.path().c_str(), 1);
  }
  ~OwnTmpdir() {
    if (hadOld_) {
      ::setenv("TMPDIR", old_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  OwnTmpdir(const OwnTmpdir&) = delete;
  OwnTmpdir& operator=(const OwnTmpdir&) = delete;

  const std::string& path() const { return dir_.path(); }
  // What stands in it now.
  std::vector<std::string> entries() const {
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path(), ignored)) {
      found.push_back(entry.path().string());
    }
    return found;
  }
  // The files of that name in the runs' private directories.
  std::vector<std::string> workFiles(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& entry : entries()) {
      if (fileExists(entry + "/" + name)) found.push_back(entry + "/" + name);
    }
    return found;
  }

 private:
  TempDir dir_;
  std::string old_;
  bool hadOld_ = false;
};

struct BatchResult {
  int code = -1;
  std::string out;  // the list when it went to standard output
  std::string err;
};

// `kelvor --batch OPTIONS DIR` through runBatch, in 2024.
inline BatchResult runBatchWith(const std::vector<std::string>& options, const std::string& dir) {
  static const FixedTime time(LocalTime{2024, 6, 15, 12, 0, 0});
  std::vector<std::string> args{"kelvor", "--batch"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(dir);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data(), 2024);
  EXPECT_EQ(line.mode, CommandLine::Mode::Batch) << line.error;

  BatchResult result;
  char* outText = nullptr;
  char* errText = nullptr;
  size_t outSize = 0;
  size_t errSize = 0;
  std::FILE* out = open_memstream(&outText, &outSize);
  std::FILE* err = open_memstream(&errText, &errSize);
  result.code = runBatch(line, BatchEnvironment{time, out, err});
  std::fclose(out);
  std::fclose(err);
  result.out.assign(outText, outSize);
  result.err.assign(errText, errSize);
  std::free(outText);
  std::free(errText);
  return result;
}

// Runs `work` in a forked child and returns what it wrote to the pipe it is
// given, with its exit status. The child ends with _exit, so nothing of the
// test framework runs twice.
struct ChildResult {
  int status = -1;
  std::string said;
};

inline ChildResult inChild(const std::function<void(int writeFd)>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    work(fds[1]);
    ::close(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  ChildResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.said.append(buffer, size_t(n));
  ::close(fds[0]);
  ::waitpid(pid, &result.status, 0);
  return result;
}

// In a forked child: gives up root (to the user nobody) so that file modes
// hold; a test not run as root is unprivileged already. False when that
// cannot be done.
inline bool becomeUnprivileged() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

inline void say(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

// How long a child of a test may take before SIGALRM ends it.
inline constexpr unsigned kTimeLimitSeconds = 20;

// A run of the real program: its wait status and its standard error.
struct BinaryRun {
  int status = -1;
  std::string err;
  bool endedInTime() const { return WIFEXITED(status); }
  int code() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

// The program with these arguments, its standard error caught; `prepare`
// runs in the child before the program starts (descriptors, limits,
// environment). The child is killed by SIGALRM (not caught: the alarm goes
// with exec) after kTimeLimitSeconds, so a fault fails instead of hanging.
inline BinaryRun runBinary(const std::vector<std::string>& args,
                           const std::function<void()>& prepare) {
  int errPipe[2];
  if (::pipe(errPipe) != 0) return {};
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(errPipe[0]);
    ::dup2(errPipe[1], 2);
    ::close(errPipe[1]);
    prepare();
    std::vector<char*> argv{const_cast<char*>(KELVOR_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::signal(SIGALRM, SIG_DFL);
    ::alarm(kTimeLimitSeconds);
    ::execv(KELVOR_BINARY, argv.data());
    ::_exit(127);
  }
  ::close(errPipe[1]);
  BinaryRun run;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(errPipe[0], buffer, sizeof buffer)) > 0) run.err.append(buffer, size_t(n));
  ::close(errPipe[0]);
  ::waitpid(pid, &run.status, 0);
  return run;
}

}  // namespace kelvor::testing::reliability
