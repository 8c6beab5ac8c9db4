// The royal family tree, exported by PAF 2.2, converted and listed by batch
// runs: the lists hold every dated event once, in calendar order.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gedcom/gedcom_import.h"
#include "platform/files.h"
#include "shell/batch_mode.h"
#include "support/shared_data.h"
#include "support/temp_dir.h"

namespace kelvor {
namespace {

// Imports a GEDCOM file into a temporary data directory before each test, then runs batch mode
// inside the test process and checks what it prints. The fixture owns the directory, so no test
// sees another's database. batchLines builds the command line, captures the output and returns it
// as lines, which the tests search for exact matches or walk in order. The year and the clock are
// fixed in 1997, so the current date plays no part.
const std::string kRoyalFile = std::string(KELVOR_SHARED_DATA) + "/royal92.ged";

// The fixed words go in front of the caller's options and the directory goes last. The argument
// array borrows its pointers, so dir must outlive the run.
std::vector<std::string> batchLines(const std::string& dir, std::vector<const char*> options) {
  options.insert(options.begin(), {"kelvor", "--batch", "--before=1997"});
  options.push_back(dir.c_str());
  CommandLine line = parseCommandLine(static_cast<int>(options.size()), options.data(), 1997);
  FixedTime time(LocalTime{1997, 3, 5, 12, 0, 0});
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(runBatch(line, BatchEnvironment{time, out, err}), 0);
  // The run leaves the stream positioned at its end; without rewinding, fgets would read nothing.
  std::rewind(out);
  std::vector<std::string> lines;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
    std::string text = buffer;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    lines.push_back(text);
  }
  std::fclose(out);
  std::fclose(err);
  return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
  for (const std::string& line : lines) {
    if (line == wanted) return true;
  }
  return false;
}

class RoyalTree : public ::testing::Test {
 protected:
  void SetUp() override {
    KELVOR_REQUIRE_SHARED_FILE(kRoyalFile);
    gedcom::ImportReport report = gedcom::importGedcom(kRoyalFile, dir_.path(), {});
    // A fatal failure in SetUp keeps the test body from running on a missing or partial database.
    ASSERT_TRUE(report.ok()) << report.message;
    ASSERT_EQ(report.individuals, 3010);
    ASSERT_EQ(report.marriages, 1422);
  }
  testing::TempDir dir_;
};

TEST_F(RoyalTree, AllBirthdays) {
  std::vector<std::string> lines = batchLines(dir_.path(), {"--to=plain"});
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::string(34, ' ') + "All birthdays");
  EXPECT_EQ(lines[3], "   Date       RIN Name");
  EXPECT_TRUE(contains(lines, "24 May 1819     1 Victoria HANOVER Queen of England"));
  EXPECT_TRUE(contains(lines, "26 Aug 1819     2 Albert Augustus Charles Prince"));
  // Calendar order: by month, then day, then year.
  int previous = 0;
  // The first four lines are the title and column headings, so the events start at index 4.
  for (size_t i = 4; i < lines.size(); ++i) {
    static const char* const kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    int month = static_cast<int>(std::string(kMonths).find(lines[i].substr(3, 3))) / 3 + 1;
    // Month and day form one number: "24 May" finds May at offset 12, giving month 5 and key 524.
    // Equal keys pass, since several people can share a day.
    int key = month * 100 + std::stoi(lines[i].substr(0, 2));
    EXPECT_LE(previous, key) << lines[i];
    previous = key;
  }
}

TEST_F(RoyalTree, AllMarriagesWithTheIndex) {
  std::vector<std::string> lines = batchLines(dir_.path(), {"--events=all-marriages", "--index"});
  ASSERT_GT(lines.size(), 4u);
  EXPECT_TRUE(contains(lines,
                       "10 Feb 1840     1 Albert Augustus Charles Prince and Victoria "
                       "HANOVER Queen of England"));
  // Two index lines for every marriage line.
  size_t reportLines = 0;
  size_t indexLines = 0;
  for (size_t i = 4; i < lines.size(); ++i) {
    // Report lines begin with day and month, while index lines begin with a name and carry the
    // date at the end. Any other line after the headings would count as an index line and upset
    // the ratio.
    const bool dated = std::regex_search(lines[i], std::regex("^[ 1-3][0-9] [A-Z][a-z][a-z] "));
    (dated ? reportLines : indexLines)++;
  }
  EXPECT_EQ(indexLines, 2 * reportLines);
  EXPECT_TRUE(contains(lines,
                       "HANOVER, Victoria Queen of England and Albert Augustus Charles "
                       "Prince - (1) 10 Feb 1840"));
}

}  // namespace
}  // namespace kelvor
