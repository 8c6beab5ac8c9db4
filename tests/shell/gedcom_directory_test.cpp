// A GEDCOM file named as the data directory is converted into the user's
// cache and its database used; the recent list keeps the file's path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/screen_frame.h"
#include "shell/data_directory.h"
#include "shell/program.h"
#include "shell_test_support.h"
#include "support/scoped_env.h"
#include "support/shared_data.h"

namespace kelvor::testing {
namespace {

// The couple of coupleDatabase() as a GEDCOM file: 2 individuals and 1
// marriage once converted.
const std::string kCouple =
    "0 HEAD\n1 CHAR ASCII\n"
    "0 @I1@ INDI\n1 NAME John /SMITH/\n1 SEX M\n1 BIRT\n2 DATE 12 JAN 1900\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Ann /JONES/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1902\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 5 JUN 1925\n"
    "0 TRLR\n";

// The couple with two places longer than PAF holds and a date nobody can
// read: what the conversion cuts or drops.
const std::string kLossyCouple =
    "0 HEAD\n1 CHAR ASCII\n"
    "0 @I1@ INDI\n1 NAME John /SMITH/\n1 SEX M\n1 BIRT\n2 DATE 12 JAN 1900\n"
    "2 PLAC Kirkby-in-Ashfield-upon-Trent\n1 DEAT\n2 DATE sometime in the autumn\n"
    "1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Ann /JONES/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1902\n"
    "2 PLAC Llanfairpwllgwyngyll-on-Sea\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 5 JUN 1925\n"
    "0 TRLR\n";

// The program's cache ($XDG_CACHE_HOME/kelvor/) in the temporary directory
// for the life of the harness.
struct GedcomHarness : ShellHarness {
  explicit GedcomHarness(const std::string& text = kCouple)
      : cacheHome("XDG_CACHE_HOME", tmp.subdir("cache")) {
    cacheRoot = tmp.path() + "cache/kelvor/";
    gedcom = tmp.file("Family.GED");
    writeText(gedcom, text);
  }
  // The trees kept in the cache.
  size_t conversions() const {
    size_t count = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(cacheRoot + "trees/", ignored)) {
      if (entry.is_regular_file() && entry.path().extension() == ".tree") ++count;
    }
    return count;
  }
  ScopedEnv cacheHome;
  std::string cacheRoot;
  std::string gedcom;
};

TEST(GedcomDirectory, AGedcomFileOpensItsFamilyTree) {
  GedcomHarness h;
  h.state.dataDirectory = h.gedcom;
  ASSERT_TRUE(validateDataDirectory(h.context));
  ASSERT_NE(h.state.tree, nullptr);
  EXPECT_EQ(h.state.tree->tree.individuals.size(), 2u);
  EXPECT_EQ(h.state.dataDirectory, h.tmp.path());
  EXPECT_EQ(h.conversions(), 1u);
  EXPECT_EQ(h.state.settings.indivHeader.recordCount, 2);
  EXPECT_EQ(h.state.settings.marrHeader.recordCount, 1);
  EXPECT_EQ(h.state.databaseLabel, "Family.GED");
  EXPECT_EQ(readRecentFile(h.state.configPath), std::vector<std::string>{h.gedcom});

  drawBanner(h.context);
  EXPECT_EQ(h.at(25, 1, 30), "Family.GED" + std::string(20, ' '));
}

TEST(GedcomDirectory, TheRecentListEntryOpensTheFileAgain) {
  GedcomHarness h;
  h.state.dataDirectory = h.gedcom;
  ASSERT_TRUE(validateDataDirectory(h.context));
  const std::string converted = h.state.dataDirectory;
  // "B" is the GEDCOM file in the recent list.
  h.keys().press('B');
  h.state.dataDirectory.clear();
  DataDirectoryScreen(h.context);
  // The file is unchanged, so its conversion is used again.
  EXPECT_EQ(h.state.dataDirectory, converted);
  EXPECT_EQ(h.conversions(), 1u);
  EXPECT_EQ(h.state.databaseLabel, "Family.GED");
}

TEST(GedcomDirectory, AFailedConversionIsToldInWords) {
  GedcomHarness h("Dear diary\n");
  h.state.dataDirectory = h.gedcom;
  // The message waits for a key; with none left the screen still shows it.
  EXPECT_THROW(validateDataDirectory(h.context), KeysExhausted);
  EXPECT_EQ(h.screen().rowTrimmed(1), "The GEDCOM file " + h.gedcom + " could not be opened.");
  EXPECT_EQ(h.screen().rowTrimmed(2),
            std::filesystem::canonical(h.gedcom).string() + " is not a GEDCOM file.");
  EXPECT_EQ(h.screen().rowTrimmed(4), "Hit any key to try again.");
  EXPECT_TRUE(h.state.dataDirectory.empty());
  EXPECT_TRUE(readRecentFile(h.state.configPath).empty());
  EXPECT_EQ(h.conversions(), 0u);
}

TEST(GedcomDirectory, AnOrdinaryDirectoryClearsTheLabel) {
  GedcomHarness h;
  h.state.dataDirectory = h.gedcom;
  ASSERT_TRUE(validateDataDirectory(h.context));
  // The label of the GEDCOM file is still set at this point; opening a plain directory has to
  // remove it.
  h.state.dataDirectory = writeCoupleDatabase(h.tmp, "plain");
  ASSERT_TRUE(validateDataDirectory(h.context));
  EXPECT_TRUE(h.state.databaseLabel.empty());
}

// What the first conversion cut or dropped stands on one screen before the
// main menu; a key goes on to the menu, and the screen is not shown again.
TEST(GedcomDirectory, WhatTheConversionLostIsShownBeforeTheMainMenu) {
  GedcomHarness h(kLossyCouple);
  EXPECT_THROW(runProgram(h.vc.console, h.state, h.gedcom), KeysExhausted);
  // The long places are kept whole; the date is left out and named.
  std::vector<std::string> expected(kScreenRows, "");
  expected[0] = "The GEDCOM file Family.GED was read; not all of it can be listed.";
  expected[1] = "Cut or dropped:";
  expected[2] = "  1 event whose date could not be read was left out of the lists (first on line";
  expected[3] = "10).";
  expected[4] = "Details:";
  expected[5] = "  line 10: date \"sometime in the autumn\" could not be read; the event is left";
  expected[6] = "out of the lists";
  expected[8] = "Hit any key to continue.";
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(h.screen().rowTrimmed(row), expected[static_cast<size_t>(row - 1)]) << row;
  }

  GedcomHarness next(kLossyCouple);
  next.keys().press('x');
  EXPECT_THROW(runProgram(next.vc.console, next.state, next.gedcom), KeysExhausted);
  EXPECT_EQ(next.screen().rowTrimmed(8).find("Main Menu") != std::string::npos, true)
      << next.screen().rowTrimmed(8);
  EXPECT_TRUE(next.state.gedcomLosses.empty());
}

// The royal tree's marriage places and dual years, which PAF cannot hold,
// are told before its main menu.
// The tree keeps what a PAF database could not (marriage places, dual
// years): the royal tree has nothing to tell and opens at the main menu.
TEST(GedcomDirectory, TheRoyalTreeIsReadWhole) {
  const std::string royal = std::string(KELVOR_SHARED_DATA) + "/royal92.ged";
  KELVOR_REQUIRE_SHARED_FILE(royal);
  GedcomHarness h(readText(royal));
  EXPECT_THROW(runProgram(h.vc.console, h.state, h.gedcom), KeysExhausted);
  EXPECT_NE(h.screen().rowTrimmed(8).find("Main Menu"), std::string::npos)
      << h.screen().rowTrimmed(1);
  ASSERT_NE(h.state.tree, nullptr);
  size_t marriagePlaces = 0;
  for (const tree::Family& family : h.state.tree->tree.families) {
    const tree::Event* marriage = h.state.tree->tree.marriage(family);
    if (marriage != nullptr && !marriage->place.empty()) ++marriagePlaces;
  }
  EXPECT_EQ(marriagePlaces, 202u);
}

TEST(GedcomDirectory, NothingLostGoesStraightToTheMainMenu) {
  GedcomHarness h;
  // With no losses and no keys, the first wait is already the one at the main menu.
  EXPECT_THROW(runProgram(h.vc.console, h.state, h.gedcom), KeysExhausted);
  EXPECT_NE(h.screen().rowTrimmed(8).find("Main Menu"), std::string::npos)
      << h.screen().rowTrimmed(8);
}

}  // namespace
}  // namespace kelvor::testing
