// A user opens a GEDCOM file instead of a PAF database: kelvor reads its
// family tree once into its cache and reuses it while the file is unchanged,
// in the menus and in batch runs alike.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/journey.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

using testing::JourneyHome;
using testing::screenRow;
using testing::screenText;
using testing::TmuxSession;

constexpr const char* kMainMenu = "E. Execution";

const char* const kFamily =
    "0 HEAD\r\n1 CHAR ASCII\r\n1 GEDC\r\n2 VERS 5.5\r\n"
    "0 @I1@ INDI\r\n1 NAME Arthur /Penrose/\r\n1 SEX M\r\n1 BIRT\r\n2 DATE 14 MAR 1901\r\n"
    "1 FAMS @F1@\r\n"
    "0 @I2@ INDI\r\n1 NAME Beatrice /Lowther/\r\n1 SEX F\r\n1 BIRT\r\n2 DATE 2 JUN 1905\r\n"
    "1 FAMS @F1@\r\n"
    "0 @I3@ INDI\r\n1 NAME Cecil Arthur /Penrose/\r\n1 SEX M\r\n1 BIRT\r\n2 DATE 30 SEP 1931\r\n"
    "1 FAMC @F1@\r\n"
    "0 @I4@ INDI\r\n1 NAME Dora /Penrose/\r\n1 SEX F\r\n1 BIRT\r\n2 DATE 2 JUN 1933\r\n"
    "1 FAMC @F1@\r\n"
    "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 MARR\r\n2 DATE 7 JUL 1928\r\n"
    "1 CHIL @I3@\r\n1 CHIL @I4@\r\n"
    "0 TRLR\r\n";

// The list lines, in calendar order.
const std::vector<std::string> kBirthdays{
    "14 Mar 1901     1 Arthur PENROSE",
    " 2 Jun 1905     2 Beatrice LOWTHER",
    " 2 Jun 1933     4 Dora PENROSE",
    "30 Sep 1931     3 Cecil Arthur PENROSE",
};

// The one tree the cache holds; empty when there is not exactly one.
std::string cachedTree(const JourneyHome& home) {
  std::vector<std::string> found;
  const std::string root = home.cacheHome() + "kelvor/trees";
  if (!std::filesystem::is_directory(root)) return {};
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().extension() == ".tree") {
      found.push_back(entry.path().string());
    }
  }
  return found.size() == 1 ? found.front() : std::string();
}

// The modification time of a file, to the nanosecond.
long long stampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// The list lines of a plain list on standard output.
std::vector<std::string> listedLines(const std::string& plain) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < plain.size()) {
    size_t end = plain.find("\r\n", start);
    if (end == std::string::npos) end = plain.size();
    rows.push_back(plain.substr(start, end - start));
    start = end + 2;
  }
  return rows.size() > 4 ? std::vector<std::string>(rows.begin() + 4, rows.end())
                         : std::vector<std::string>{};
}

TEST(GedcomJourney, TheFileIsReadOnceAndItsPeopleAreListed) {
  KELVOR_REQUIRE_TMUX();
  JourneyHome home;
  const std::string gedcom = home.file("FAMILY.ged");
  const std::string folder = std::filesystem::path(gedcom).parent_path().string() + "/";
  testing::writeText(gedcom, kFamily);

  std::string kept;
  {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(home.command({"FAMILY.ged"})));
    ASSERT_TRUE(tmux.waitForText(kMainMenu));
    EXPECT_EQ(screenText(tmux.capture(), 25, 1, 30), testing::statusDirectory("FAMILY.ged"));
    kept = cachedTree(home);
    ASSERT_FALSE(kept.empty()) << "one tree in $XDG_CACHE_HOME/kelvor/trees/";
    tmux.type("E");
    ASSERT_TRUE(tmux.waitForText("<Esc> to exit"));
    const std::string shown = tmux.capture();
    for (size_t i = 0; i < kBirthdays.size(); ++i) {
      EXPECT_EQ(screenRow(shown, static_cast<int>(i) + 2).substr(0, 40),
                (kBirthdays[i] + std::string(40, ' ')).substr(0, 40));
    }
    EXPECT_EQ(screenRow(shown, 6), std::string(80, ' '));
    tmux.press({"Escape"});
    ASSERT_TRUE(tmux.waitForText("Run Again Options"));
    tmux.type("0");
    ASSERT_EQ(tmux.waitForExit(), 0);
    KELVOR_EXPECT_TERMINAL_RESTORED(tmux);
  }
  // The work files stood in a directory of the run's own.
  EXPECT_TRUE(testing::workFilesLeftIn(folder).empty());
  // The recent list names the GEDCOM file wherever the program starts next.
  EXPECT_EQ(testing::readText(home.recentFile()), gedcom + "\r\n");
  const long long read = stampOf(kept);

  {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(home.command({"FAMILY.ged"})));
    ASSERT_TRUE(tmux.waitForText(kMainMenu));
    EXPECT_EQ(screenText(tmux.capture(), 25, 1, 30), testing::statusDirectory("FAMILY.ged"));
    tmux.type("0");
    ASSERT_EQ(tmux.waitForExit(), 0);
  }
  EXPECT_EQ(stampOf(kept), read) << "the second start read the file again";
  EXPECT_EQ(cachedTree(home), kept);

  // A batch run, from another working directory, reuses it too.
  const JourneyHome::Run run = home.batch({"--batch", gedcom}, home.subdir("elsewhere"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(listedLines(run.out), kBirthdays);
  EXPECT_EQ(stampOf(kept), read) << "the tree was written again";
  EXPECT_TRUE(testing::workFilesLeftIn(folder).empty());

  const JourneyHome::Run marriages = home.batch({"--batch", "--events=all-marriages", gedcom});
  ASSERT_EQ(marriages.status, 0) << marriages.err;
  EXPECT_EQ(listedLines(marriages.out),
            std::vector<std::string>{" 7 Jul 1928     1 Arthur PENROSE and Beatrice LOWTHER"});

  // A changed file is read again: the new person is listed.
  std::string changed = kFamily;
  changed.insert(changed.find("0 @F1@"),
                 "0 @I5@ INDI\r\n1 NAME Edith /Penrose/\r\n1 SEX F\r\n1 BIRT\r\n"
                 "2 DATE 1 JAN 1940\r\n");
  testing::writeText(gedcom, changed);
  const JourneyHome::Run again = home.batch({"--batch", gedcom});
  ASSERT_EQ(again.status, 0) << again.err;
  std::vector<std::string> withEdith = kBirthdays;
  withEdith.insert(withEdith.begin(), " 1 Jan 1940     5 Edith PENROSE");
  EXPECT_EQ(listedLines(again.out), withEdith);
}

// A batch run tells on its error stream what the first reading of the file
// left out, with its line, and still makes its list; a run that reuses the
// tree says nothing. A long name is no loss: it is kept whole.
TEST(GedcomJourney, BatchRunsTellWhatTheFirstReadingLeftOut) {
  JourneyHome home;
  const std::string gedcom = home.file("lossy.ged");
  testing::writeText(gedcom,
                     "0 HEAD\n1 CHAR ASCII\n0 @I1@ INDI\n1 NAME Anna /Wintercombe-Haley-Smith/\n"
                     "1 BIRT\n2 DATE 3 MAR 1950\n0 @I2@ INDI\n1 NAME Bert /Nowhen/\n1 BIRT\n"
                     "2 DATE 30 FEB 1950\n0 TRLR\n");
  const JourneyHome::Run first = home.batch({"--batch", gedcom});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err,
            "kelvor: reading lossy.ged:\n"
            "  Cut or dropped:\n"
            "    1 event whose date is no day of its calendar (such as 30 FEB) was left out of "
            "the lists (first on line 10).\n"
            "  Details:\n"
            "    line 10: date \"30 FEB 1950\" is not a day of its calendar; the event is left "
            "out of the lists\n");
  EXPECT_NE(first.out.find("Anna WINTERCOMBE-HALEY"), std::string::npos) << first.out;
  EXPECT_EQ(first.out.find("Bert"), std::string::npos) << first.out;
  const JourneyHome::Run second = home.batch({"--batch", gedcom});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(second.out, first.out);
}

}  // namespace
}  // namespace kelvor
