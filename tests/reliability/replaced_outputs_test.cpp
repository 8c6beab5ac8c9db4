// Every output kind on a file system that fails under it: the new file may
// not grow past an offset (a file size limit in a forked child, as on a
// full disk), or its sync, close or rename fails. Each time the run says so
// in words, the file it was to replace is whole as it was, and no new file
// is left beside it; a run that succeeds replaces the file whole, with its
// permissions.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/replace_file.h"
#include "reliability_fixture.h"
#include "report/index_lines.h"
#include "report/output_pass.h"
#include "report/run_fixture.h"

namespace kelvor::testing::reliability {
namespace {

std::set<std::string> entriesOf(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

// An earlier output, long enough that any cut would show.
std::string oldText(const std::string& kind) {
  std::string text;
  for (int i = 0; i < 200; ++i)
    text += "the earlier " + kind + ", line " + std::to_string(i) + "\r\n";
  return text;
}

// `work` in a child whose files cannot grow beyond `limit` bytes; what it
// says, and "signal" when it did not end by itself.
std::string withFileSizeLimit(rlim_t limit, const std::function<std::string()>& work) {
  ChildResult child = inChild([&](int fd) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    say(fd, work());
  });
  return WIFEXITED(child.status) ? child.said : "signal";
}

// Offsets from the first byte to the last of an output of `size` bytes.
std::vector<rlim_t> offsetsWithin(size_t size) {
  std::set<rlim_t> offsets{0, 1, size / 2, size - 1};
  for (size_t k = 1; k < 16; ++k) offsets.insert(size * k / 16);
  if (size > 4096) offsets.insert(4096);
  return {offsets.begin(), offsets.end()};
}

const CommitStep kCommitSteps[] = {CommitStep::Sync, CommitStep::Close, CommitStep::Rename};

// ------------------------------------------------------------ batch runs

struct BatchKind {
  const char* label;
  std::vector<std::string> options;
};

const BatchKind kBatchKinds[] = {
    {"plain", {"--to=plain", "--index"}},
    {"comma-quote", {"--to=comma-quote"}},
    {"calendar", {"--to=calendar"}},
    {"ics", {"--to=ics", "--events=all-birthdays,all-marriages"}},
    {"pdf", {"--to=pdf"}},
    {"csv", {"--to=csv"}},
    {"upcoming", {"--upcoming=366"}},
};

class ReplacedOutputs : public ::testing::Test {
 protected:
  void SetUp() override { writeAged(familyDatabase().build(), tmp.path()); }
  // The kind's run into `path`, replacing what is there: "0" or "1", then
  // the error text.
  std::string run(const BatchKind& kind, const std::string& path) {
    std::vector<std::string> options = kind.options;
    options.push_back("--force");
    options.push_back("--output=" + path);
    BatchResult r = runBatchWith(options, tmp.path());
    return std::to_string(r.code) + "\n" + r.err;
  }
  TempDir tmp;
};

TEST_F(ReplacedOutputs, EveryBatchOutputReplacesItsFileWholeOrNotAtAll) {
  for (const BatchKind& kind : kBatchKinds) {
    const std::string dir = tmp.subdir(std::string("out-") + kind.label);
    const std::string whole = dir + "whole";
    ASSERT_EQ(run(kind, whole), "0\n") << kind.label;
    const std::string expected = readText(whole);
    ASSERT_GT(expected.size(), 100u) << kind.label;
    ::unlink(whole.c_str());

    const std::string path = dir + "output";
    const std::string old = oldText(kind.label);
    writeText(path, old);
    ::chmod(path.c_str(), 0640);
    for (const rlim_t offset : offsetsWithin(expected.size())) {
      const std::string said = withFileSizeLimit(offset, [&] { return run(kind, path); });
      const std::string at = std::string(kind.label) + " at byte " + std::to_string(offset);
      EXPECT_EQ(said.substr(0, 2), "1\n") << at << ": " << said;
      EXPECT_NE(said.find("The file " + path + " could not be written: file too large."),
                std::string::npos)
          << at << ": " << said;
      EXPECT_EQ(readText(path), old) << at;
      EXPECT_EQ(entriesOf(dir), std::set<std::string>{"output"}) << at;
    }
    for (const CommitStep step : kCommitSteps) {
      failCommitStepOnce(step, EIO);
      const std::string said = run(kind, path);
      failCommitStepOnce(CommitStep::None, 0);
      EXPECT_EQ(said,
                "1\nkelvor: The file " + path + " could not be written: input/output error.\n")
          << kind.label << " step " << static_cast<int>(step);
      EXPECT_EQ(readText(path), old) << kind.label << " step " << static_cast<int>(step);
      EXPECT_EQ(entriesOf(dir), std::set<std::string>{"output"}) << kind.label;
    }
    EXPECT_EQ(run(kind, path), "0\n") << kind.label;
    EXPECT_EQ(readText(path), expected) << kind.label;
    EXPECT_EQ(modeOf(path), 0640u) << kind.label;
    EXPECT_EQ(entriesOf(dir), std::set<std::string>{"output"}) << kind.label;
  }
}

bool isLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// What is at --output: without --force anything there (a link that leads
// nowhere too) already exists and nothing is made; with it a link is
// followed to its target, which is replaced while the link stays, unless
// it is another user's link in a directory shared with others.
TEST_F(ReplacedOutputs, LinksAtTheOutputPath) {
  const std::string dir = tmp.subdir("links");
  const std::string shared = tmp.subdir("shared");
  ::chmod(shared.c_str(), 01777);
  const std::string old = oldText("list");
  struct Case {
    const char* label;
    std::string output;
    bool force;
    const char* said;     // in the error text; empty for a run that succeeds
    std::string written;  // the file the list is in then
  };
  const Case cases[] = {
      {"a link that leads nowhere", dir + "dangling", false, "already exists; give --force", ""},
      {"a link to a file", dir + "link", false, "already exists; give --force", ""},
      {"a link to a file, --force", dir + "link", true, "", dir + "target"},
      {"a link that leads nowhere, --force", dir + "dangling", true, "", dir + "made"},
      {"another user's link in /tmp", shared + "planted", true,
       "could not be written: it is another user's link in a directory shared with others.", ""},
  };
  const uid_t stranger = ::geteuid() == 12345 ? 12346 : 12345;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeText(dir + "target", old);
    ::unlink((dir + "made").c_str());
    ::unlink((dir + "link").c_str());
    ::unlink((dir + "dangling").c_str());
    ::unlink((shared + "planted").c_str());
    ASSERT_EQ(::symlink((dir + "target").c_str(), (dir + "link").c_str()), 0);
    ASSERT_EQ(::symlink("made", (dir + "dangling").c_str()), 0);
    ASSERT_EQ(::symlink((dir + "target").c_str(), (shared + "planted").c_str()), 0);
    const bool strangers = ::lchown((shared + "planted").c_str(), stranger, gid_t(-1)) == 0;
    if (c.output == shared + "planted" && !strangers) continue;  // not made without root

    std::vector<std::string> options{"--output=" + c.output};
    if (c.force) options.push_back("--force");
    BatchResult r = runBatchWith(options, tmp.path());
    EXPECT_TRUE(isLink(c.output));
    if (c.written.empty()) {
      EXPECT_EQ(r.code, 1);
      EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
      EXPECT_EQ(readText(dir + "target"), old);
      EXPECT_FALSE(std::filesystem::exists(dir + "made"));
    } else {
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_NE(readText(c.written).find("All birthdays"), std::string::npos);
    }
    EXPECT_EQ(entriesOf(shared), std::set<std::string>{"planted"});
  }
}

// ------------------------------------------- the full-screen program's files

struct PassKind {
  const char* label;
  PrintOption option;
  bool index;  // KV.IDX is written in the data directory first
};

const PassKind kPassKinds[] = {
    {"plain with KV.IDX", PrintOption::PlainFile, true},
    {"comma-quote", PrintOption::CommaQuoteFile, false},
    {"calendar", PrintOption::CalendarFile, false},
};

// An output pass of the full-screen program: the file of the print
// option, and KV.IDX in the data directory, each either the earlier one
// whole or the new one whole, never a part, and no new file left in the
// directory; a failed pass leaves the list file as it was.
TEST(ReplacedPassOutputs, EveryFileOfAPassIsReplacedWholeOrNotAtAll) {
  using testing::dateKey;
  for (const PassKind& kind : kPassKinds) {
    testing::RunFixture f;
    f.state.settings.createIndex = kind.index;
    f.useFile(kind.option, "list.txt");
    f.writeEntries({f.birthday(dateKey(5, 1, 1990), 1, 1), f.birthday(dateKey(23, 2, 1985), 2, 2),
                    f.birthday(dateKey(1, 3, 2001), 5, 5)});
    const std::string list = f.file("list.txt");
    const std::string index = f.file(kIndexFileName);
    const std::set<std::string> before = entriesOf(f.paf.directory());
    const auto pass = [&] { return runOutputPass(f.context, f.run, f.devices).message(); };
    const std::string whole = withFileSizeLimit(RLIM_INFINITY, [&] {
      const std::string said = pass();
      return said + "|" + readText(list) + "|" + (kind.index ? readText(index) : "");
    });
    ASSERT_EQ(whole.substr(0, 1), "|") << kind.label << ": " << whole;
    const std::string newList = whole.substr(1, whole.find('|', 1) - 1);
    const std::string newIndex = whole.substr(whole.find('|', 1) + 1);
    ASSERT_GT(newList.size(), 50u) << kind.label;

    const std::string oldList = oldText("list");
    const std::string oldIndex = oldText("index");
    std::set<std::string> after = before;
    after.insert("list.txt");
    if (kind.index) after.insert(kIndexFileName);
    for (const rlim_t offset : offsetsWithin(std::max(newList.size(), newIndex.size()))) {
      writeText(list, oldList);
      if (kind.index) writeText(index, oldIndex);
      const std::string said = withFileSizeLimit(offset, pass);
      const std::string at = std::string(kind.label) + " at byte " + std::to_string(offset);
      EXPECT_NE(said.find("could not be written: file too large."), std::string::npos)
          << at << ": " << said;
      EXPECT_EQ(readText(list), oldList) << at;
      if (kind.index) {
        const std::string left = readText(index);
        EXPECT_TRUE(left == oldIndex || left == newIndex) << at << ": " << left;
      }
      EXPECT_EQ(entriesOf(f.paf.directory()), after) << at;
    }
    for (const CommitStep step : kCommitSteps) {
      writeText(list, oldList);
      if (kind.index) writeText(index, oldIndex);
      const std::string said = withFileSizeLimit(RLIM_INFINITY, [&] {
        failCommitStepOnce(step, ENOSPC);
        return pass();
      });
      EXPECT_NE(said.find("could not be written: no space left on device."), std::string::npos)
          << kind.label << ": " << said;
      if (kind.index) {
        EXPECT_EQ(readText(index), oldIndex) << kind.label;
      }
      EXPECT_EQ(readText(list), oldList) << kind.label;
      EXPECT_EQ(entriesOf(f.paf.directory()), after) << kind.label;
    }
    EXPECT_TRUE(f.pafFilesIntact()) << kind.label;
  }
}

}  // namespace
}  // namespace kelvor::testing::reliability
