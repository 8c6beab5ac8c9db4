// A file replaced whole or not at all: the old file stays as it was until
// the new one is renamed over it, keeps its permissions, and no new file is
// ever left behind, whichever step fails or whatever ends the program.
#include "platform/replace_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "platform/signal_cleanup.h"
#include "support/temp_dir.h"

namespace kelvor::testing {
namespace {

constexpr const char* kOld = "the old file, whole\n";

std::set<std::string> entriesOf(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

bool writeAll(int fd, const std::string& text) {
  return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// The new file made, written and committed; the outcome's words.
std::string replaceWith(const std::string& path, const std::string& text, ReplaceRules rules = {}) {
  auto file = ReplacementFile::create(path, rules);
  if (!file) return file.status().message();
  if (!writeAll(file.value()->fd(), text)) return "not written";
  const Status committed = file.value()->commit();
  return committed ? "replaced" : committed.message();
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

bool isLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(ReplacementFile, ReplacesTheFileWholeAndKeepsItsPermissions) {
  TempDir tmp;
  const std::string path = tmp.file("list.txt");
  writeText(path, kOld);
  ::chmod(path.c_str(), 0604);
  EXPECT_EQ(replaceWith(path, "new"), "replaced");
  EXPECT_EQ(readText(path), "new");
  EXPECT_EQ(modeOf(path), 0604u);
  EXPECT_EQ(entriesOf(tmp.path()), std::set<std::string>{"list.txt"});
}

TEST(ReplacementFile, ANewFileFollowsTheUmask) {
  TempDir tmp;
  const mode_t old = ::umask(027);
  EXPECT_EQ(replaceWith(tmp.file("new.txt"), "new"), "replaced");
  ::umask(old);
  EXPECT_EQ(modeOf(tmp.file("new.txt")), 0640u);
}

// Until commit() the old file is what it was; every failure of a step of
// the commit, and a replacement dropped without one, leaves it so, with no
// new file beside it.
TEST(ReplacementFile, AFailedOrDroppedReplacementLeavesTheOldFile) {
  struct Case {
    const char* label;
    CommitStep failing;  // None: dropped without commit
    const char* said;
  };
  const Case cases[] = {
      {"dropped", CommitStep::None, "dropped"},
      {"sync fails", CommitStep::Sync, "input/output error"},
      {"close fails", CommitStep::Close, "no space left on device"},
      {"rename fails", CommitStep::Rename, "read-only file system"},
  };
  const int errors[] = {0, EIO, ENOSPC, EROFS};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    TempDir tmp;
    const std::string path = tmp.file("list.txt");
    writeText(path, kOld);
    std::string said = "dropped";
    {
      auto file = ReplacementFile::create(path, {});
      ASSERT_TRUE(file.isOk()) << c.label;
      ASSERT_TRUE(writeAll(file.value()->fd(), "half a new fi"));
      EXPECT_EQ(readText(path), kOld) << c.label << ": replaced before the commit";
      EXPECT_EQ(entriesOf(tmp.path()).size(), 2u) << c.label << ": the new file is beside it";
      if (c.failing != CommitStep::None) {
        failCommitStepOnce(c.failing, errors[i]);
        said = file.value()->commit().message();
      }
    }
    EXPECT_EQ(said, c.said) << c.label;
    EXPECT_EQ(readText(path), kOld) << c.label;
    EXPECT_EQ(entriesOf(tmp.path()), std::set<std::string>{"list.txt"}) << c.label;
  }
}

// Without leave to replace, anything at the name fails: a file, a link
// that leads nowhere, and one that came only while the new file was
// written. What is there stays.
TEST(ReplacementFile, WithoutLeaveToReplaceAnythingAtTheNameStays) {
  TempDir tmp;
  const ReplaceRules keep{false, true};
  writeText(tmp.file("file"), kOld);
  ASSERT_EQ(::symlink("nowhere", tmp.file("dangling").c_str()), 0);
  EXPECT_EQ(replaceWith(tmp.file("file"), "new", keep), "file exists");
  EXPECT_EQ(replaceWith(tmp.file("dangling"), "new", keep), "file exists");
  EXPECT_EQ(readText(tmp.file("file")), kOld);
  EXPECT_FALSE(std::filesystem::exists(tmp.file("nowhere")));

  auto file = ReplacementFile::create(tmp.file("late"), keep);
  ASSERT_TRUE(file.isOk());
  writeText(tmp.file("late"), kOld);
  EXPECT_EQ(file.value()->commit().message(), "file exists");
  EXPECT_EQ(readText(tmp.file("late")), kOld);
  EXPECT_EQ(entriesOf(tmp.path()), (std::set<std::string>{"dangling", "file", "late"}));

  EXPECT_EQ(replaceWith(tmp.file("free"), "new", keep), "replaced");
  EXPECT_EQ(readText(tmp.file("free")), "new");
}

// An output named through a link replaces the link's target in the
// target's own directory, the link staying; a work file replaces a link
// planted under its name instead of writing through it.
TEST(ReplacementFile, LinksAreFollowedOrReplacedByTheRules) {
  TempDir tmp;
  const std::string elsewhere = tmp.subdir("elsewhere");
  writeText(elsewhere + "target", kOld);
  ASSERT_EQ(::symlink((elsewhere + "target").c_str(), tmp.file("link").c_str()), 0);
  ASSERT_EQ(::symlink("elsewhere/new", tmp.file("dangling").c_str()), 0);

  EXPECT_EQ(replaceWith(tmp.file("link"), "through the link"), "replaced");
  EXPECT_TRUE(isLink(tmp.file("link")));
  EXPECT_EQ(readText(elsewhere + "target"), "through the link");
  EXPECT_EQ(replaceWith(tmp.file("dangling"), "made at its end"), "replaced");
  EXPECT_TRUE(isLink(tmp.file("dangling")));
  EXPECT_EQ(readText(elsewhere + "new"), "made at its end");
  EXPECT_EQ(entriesOf(elsewhere), (std::set<std::string>{"new", "target"}));

  EXPECT_EQ(replaceWith(tmp.file("link"), "the link replaced", ReplaceRules{true, false}),
            "replaced");
  EXPECT_FALSE(isLink(tmp.file("link")));
  EXPECT_EQ(readText(tmp.file("link")), "the link replaced");
  EXPECT_EQ(readText(elsewhere + "target"), "through the link");
}

// A link that leads elsewhere by the time of the rename: the file lands
// nowhere the user did not name.
TEST(ReplacementFile, ALinkChangedWhileWritingFailsTheCommit) {
  TempDir tmp;
  writeText(tmp.file("a"), kOld);
  writeText(tmp.file("b"), kOld);
  ASSERT_EQ(::symlink("a", tmp.file("link").c_str()), 0);
  auto file = ReplacementFile::create(tmp.file("link"), {});
  ASSERT_TRUE(file.isOk());
  ::unlink(tmp.file("link").c_str());
  ASSERT_EQ(::symlink("b", tmp.file("link").c_str()), 0);
  EXPECT_EQ(file.value()->commit().message(), "its link was changed while it was written");
  EXPECT_EQ(readText(tmp.file("a")), kOld);
  EXPECT_EQ(readText(tmp.file("b")), kOld);
  EXPECT_EQ(entriesOf(tmp.path()), (std::set<std::string>{"a", "b", "link"}));
}

// In a sticky directory that others may write in, a link of someone else
// than the user and the directory's owner is not followed, as the kernel's
// protected-symlinks rule has it; the user's own is.
TEST(ReplacementFile, AnotherUsersLinkInASharedDirectoryIsRefused) {
  TempDir tmp;
  const std::string shared = tmp.subdir("shared");
  ::chmod(shared.c_str(), 01777);
  writeText(tmp.file("victim"), kOld);
  ASSERT_EQ(::symlink(tmp.file("victim").c_str(), (shared + "planted").c_str()), 0);
  ASSERT_EQ(::symlink(tmp.file("victim").c_str(), (shared + "mine").c_str()), 0);
  const uid_t stranger = ::geteuid() == 12345 ? 12346 : 12345;
  if (::lchown((shared + "planted").c_str(), stranger, static_cast<gid_t>(-1)) != 0) {
    GTEST_SKIP() << "a link of another user cannot be made here";
  }
  const std::string refused = "it is another user's link in a directory shared with others";
  EXPECT_EQ(replaceWith(shared + "planted", "new"), refused);
  EXPECT_EQ(replacementTarget(shared + "planted").status().message(), refused);
  EXPECT_EQ(readText(tmp.file("victim")), kOld);
  EXPECT_EQ(replaceWith(shared + "mine", "new"), "replaced");
  EXPECT_EQ(readText(tmp.file("victim")), "new");
}

TEST(ReplacementFile, DevicesPipesAndStandardOutputAreWrittenInPlace) {
  TempDir tmp;
  writeText(tmp.file("file"), kOld);
  ASSERT_EQ(::mkfifo(tmp.file("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/null", tmp.file("to-null").c_str()), 0);
  const struct {
    std::string path;
    bool inPlace;
  } cases[] = {
      {"/dev/null", true},        {tmp.file("fifo"), true},  {tmp.file("to-null"), true},
      {"/proc/self/fd/2", true},  {tmp.file("file"), false}, {tmp.file("missing"), false},
      {tmp.subdir("dir"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(writtenInPlace(c.path), c.inPlace) << c.path;
}

TEST(ReplacementFile, NamesThatCannotHoldAFileFailInWords) {
  TempDir tmp;
  writeText(tmp.file("file"), kOld);
  EXPECT_EQ(replaceWith(tmp.file("missing/list.txt"), "x"), "no such file or directory");
  EXPECT_EQ(replaceWith(tmp.file("file/list.txt"), "x"), "not a directory");
  EXPECT_EQ(replaceWith(tmp.subdir("dir"), "x"), "is a directory");
  EXPECT_EQ(replaceWith(tmp.path() + "dir", "x"), "is a directory");
  EXPECT_EQ(replaceWith("", "x"), "no such file or directory");
  EXPECT_EQ(readText(tmp.file("file")), kOld);
}

// A termination signal while the new file is written: the program ends by
// that signal, the old file whole and no new file beside it.
TEST(ReplacementFile, ASignalWhileWritingLeavesTheOldFile) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    TempDir tmp;
    const std::string path = tmp.file("calendar.pdf");
    writeText(path, kOld);
    int ready[2];
    int never[2];  // nothing comes: the child waits in the middle of its file
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(never), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      // Whatever the test process did with the signals, they end this one.
      for (const int each : {SIGTERM, SIGINT, SIGHUP}) std::signal(each, SIG_DFL);
      CleanupOnSignals cleanup;
      auto file = ReplacementFile::create(path, {});
      if (!file) ::_exit(2);
      writeAll(file.value()->fd(), "%PDF-1.5 half a calend");
      writeAll(ready[1], "w");
      char more = 0;
      while (::read(never[0], &more, 1) >= 0) writeAll(file.value()->fd(), "more pages ");
      ::_exit(3);
    }
    ::close(ready[1]);
    ::close(never[0]);
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ::close(ready[0]);
    ::kill(child, number);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(never[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << number << " " << status;
    EXPECT_EQ(readText(path), kOld) << number;
    EXPECT_EQ(entriesOf(tmp.path()), std::set<std::string>{"calendar.pdf"}) << number;
  }
}

}  // namespace
}  // namespace kelvor::testing
