// The messages of failed batch runs, as the error stream shows them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/batch_mode.h"
#include "shell/shell_test_support.h"
#include "support/captured_stream.h"
#include "support/scoped_env.h"

namespace kelvor::testing {
namespace {

// The error text of `kelvor --batch OPTIONS DIR`, and the exit code.
std::pair<int, std::string> batchError(std::vector<std::string> args) {
  args.insert(args.begin(), {"kelvor", "--batch"});
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data(), 1997);
  FixedTime time(LocalTime{1997, 3, 5, 14, 30, 15});
  char* text = nullptr;
  size_t size = 0;
  std::FILE* err = open_memstream(&text, &size);
  std::FILE* out = std::fopen("/dev/null", "w");
  int code = runBatch(line, BatchEnvironment{time, out, err});
  std::fclose(out);
  std::fclose(err);
  std::string said(text, size);
  std::free(text);
  return {code, said};
}

// The bytes waiting at the terminal's side of a pseudo-terminal.
std::string waitingAt(int terminal) {
  std::string bytes;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(terminal, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

// The PDF calendar and the spreadsheet are refused, as a command-line
// fault, when standard output is a terminal and no --output names a file;
// nothing reaches the terminal. A text output goes there, and a binary one
// to a file or to standard output that is no terminal.
TEST(BatchFailures, ABinaryFileIsNeverWrittenToATerminal) {
  TempDir tmp;
  const std::string dir = writeCoupleDatabase(tmp, "db");
  const std::string refusal =
      " is a binary file: give --output=FILE or redirect standard output\n" + usageLines() +
      "Try 'kelvor --help' for more information.\n";
  struct Case {
    std::vector<std::string> options;
    bool toTerminal;
    int code;
    std::string said;
    bool shown;  // bytes reached the terminal
  };
  const std::vector<Case> cases = {
      {{"--to=pdf"}, true, 2, "kelvor: The PDF calendar" + refusal, false},
      {{"--to=xlsx"}, true, 2, "kelvor: The spreadsheet" + refusal, false},
      {{"--to=csv"}, true, 0, "", true},
      {{"--to=pdf", "--output=" + tmp.file("family.pdf")}, true, 0, "", false},
      {{"--to=xlsx"}, false, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0] + (c.toTerminal ? " to a terminal" : " to a file"));
    int terminal = -1;
    int program = -1;
    ASSERT_EQ(::openpty(&terminal, &program, nullptr, nullptr, nullptr), 0);
    ::fcntl(terminal, F_SETFL, O_NONBLOCK);
    std::FILE* out = c.toTerminal ? ::fdopen(program, "w") : std::tmpfile();
    ASSERT_NE(out, nullptr);
    std::vector<std::string> words{"kelvor", "--batch"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    words.push_back(dir);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    const CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data(), 1997);
    FixedTime time(LocalTime{1997, 3, 5, 14, 30, 15});
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(runBatch(line, BatchEnvironment{time, out, err}), c.code);
    std::fclose(out);
    if (!c.toTerminal) ::close(program);
    EXPECT_EQ(readAndClose(err), c.said);
    const std::string shown = waitingAt(terminal);
    EXPECT_EQ(!shown.empty(), c.shown) << shown;
    ::close(terminal);
  }
}

TEST(BatchFailures, ARunWithoutEventsSaysSo) {
  TempDir tmp;
  std::string dir = writeCoupleDatabase(tmp, "db");
  auto [code, said] = batchError({"--after=100", "--before=101", dir});
  EXPECT_EQ(code, 1);
  EXPECT_EQ(said, "kelvor: No events found.\n");
}

// A message longer than a screen row is one line again, with no word cut
// at the end of a row, whether the row broke inside a word or at a blank.
TEST(BatchFailures, LongMessagesAreNotCutAtTheEndOfARow) {
  TempDir tmp;
  // Directories of every length that puts the end of the first row
  // somewhere in "/missing/ does not exist."
  for (size_t extra = 0; extra < 30; ++extra) {
    const std::string dir = tmp.path() + std::string(extra, 'd') + "/missing/";
    auto [code, said] = batchError({dir});
    EXPECT_EQ(code, 1);
    EXPECT_EQ(said, "kelvor: The directory you have selected " + dir + " does not exist.\n")
        << extra;
  }
}

// The GEDCOM file being read is an input of the run, as the PAF files are:
// --force does not let the list replace it, under any spelling of its path.
TEST(BatchFailures, TheGedcomFileReadIsNeverTheOutput) {
  TempDir tmp;
  const std::string gedcom = tmp.file("victim.ged");
  const std::string family =
      "0 HEAD\n1 CHAR ASCII\n0 @I1@ INDI\n1 NAME Ann /BAKER/\n1 BIRT\n2 DATE 3 MAR 1902\n"
      "0 TRLR\n";
  writeText(gedcom, family);
  std::filesystem::create_directories(tmp.path() + "sub");
  ASSERT_EQ(::symlink(gedcom.c_str(), tmp.file("link.ged").c_str()), 0);
  ASSERT_EQ(::link(gedcom.c_str(), tmp.file("hard.ged").c_str()), 0);
  const std::string relative = std::filesystem::relative(gedcom).string();
  const ScopedEnv cacheHome("XDG_CACHE_HOME", tmp.subdir("cache"));
  for (const std::string& output : {gedcom, tmp.path() + "sub/../victim.ged", tmp.file("link.ged"),
                                    tmp.file("hard.ged"), "./" + relative}) {
    for (const char* to : {"--to=plain", "--to=csv"}) {
      auto [code, said] = batchError({to, "--output=" + output, "--force", gedcom});
      EXPECT_EQ(code, 1) << output << " " << to;
      EXPECT_NE(said.find("database or work files in use"), std::string::npos) << said;
      EXPECT_EQ(readText(gedcom), family) << output << " " << to;
    }
  }
  // Its tree in the cache, and the cache around it, are inputs too.
  const std::string root = tmp.subdir("cache") + "kelvor/";
  std::vector<std::string> inCache{root + "new.txt"};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() == ".tree") inCache.push_back(entry.path().string());
  }
  ASSERT_EQ(inCache.size(), 2u);
  const std::vector<uint8_t> names = readBytes(inCache[1]);
  for (const std::string& output : inCache) {
    auto [code, said] = batchError({"--output=" + output, "--force", gedcom});
    EXPECT_EQ(code, 1) << output;
    EXPECT_NE(said.find("database or work files in use"), std::string::npos) << said;
  }
  EXPECT_FALSE(std::filesystem::exists(root + "new.txt"));
  EXPECT_EQ(readBytes(inCache[1]), names);
}

}  // namespace
}  // namespace kelvor::testing
