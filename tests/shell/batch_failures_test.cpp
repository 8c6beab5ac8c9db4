// The messages of failed batch runs, as the error stream shows them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/batch_mode.h"
#include "shell/shell_test_support.h"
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
  // Its database in the cache, and the cache around it, are inputs too.
  const std::string root = tmp.subdir("cache") + "kelvor/";
  std::vector<std::string> inCache{root + "new.txt"};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().filename() == "NAME2.DAT") inCache.push_back(entry.path().string());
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
