// A GEDCOM file named as the data directory is converted by the program's
// converter and its database used; the recent list keeps the file's path.
#include <gtest/gtest.h>

#include "core/screen_frame.h"
#include "shell/data_directory.h"
#include "shell/program.h"
#include "shell_test_support.h"

namespace kelvor::testing {
namespace {

// Stands in for the real converter: it notes the path it was asked for, counts its calls, and
// either writes the couple database or fails with a chosen message. Tests set the fields before
// the program asks for a conversion.
struct GedcomHarness : ShellHarness {
  GedcomHarness() {
    gedcom = tmp.file("Family.GED");
    writeText(gedcom, "0 HEAD\n0 TRLR\n");
    converted = tmp.subdir("cache");
    // The lambda keeps a pointer to this harness, so the harness must stay in place for as long as
    // the state may call it.
    state.openGedcom = [this](const std::string& path,
                              std::vector<std::string>& losses) -> StatusOr<std::string> {
      ++conversions;
      asked = path;
      // Filled in before the outcome is decided, so a failing conversion hands over its losses
      // too.
      losses = lossesToGive;
      if (failWith.empty()) {
        coupleDatabase().write(converted);
        return converted;
      }
      return Status::invalidArgument(failWith);
    };
  }
  std::string gedcom;
  std::string converted;
  std::string asked;
  // Empty means that the conversion succeeds; any text makes it fail with that text as the
  // message.
  std::string failWith;
  std::vector<std::string> lossesToGive;
  int conversions = 0;
};

TEST(GedcomDirectory, AGedcomFileOpensItsConvertedDatabase) {
  GedcomHarness h;
  h.state.dataDirectory = h.gedcom;
  ASSERT_TRUE(validateDataDirectory(h.context));
  EXPECT_EQ(h.asked, h.gedcom);
  // From here on the program works in the converted directory, while the label and the recent list
  // still name the GEDCOM file.
  EXPECT_EQ(h.state.dataDirectory, h.converted);
  EXPECT_EQ(h.state.settings.indivHeader.recordCount, 2);
  EXPECT_EQ(h.state.settings.marrHeader.recordCount, 1);
  EXPECT_EQ(h.state.databaseLabel, "Family.GED");
  EXPECT_EQ(readRecentFile(h.state.configPath), std::vector<std::string>{h.gedcom});

  drawBanner(h.context);
  // The name has 10 characters and the field 30, so 20 blanks must follow it.
  EXPECT_EQ(h.at(25, 1, 30), "Family.GED" + std::string(20, ' '));
}

TEST(GedcomDirectory, TheRecentListEntryOpensTheFileAgain) {
  GedcomHarness h;
  h.state.dataDirectory = h.gedcom;
  ASSERT_TRUE(validateDataDirectory(h.context));
  // "B" is the GEDCOM file in the recent list.
  h.keys().press('B');
  // Cleared so that the path can come only from the list entry.
  h.state.dataDirectory.clear();
  DataDirectoryScreen(h.context);
  // One conversion for the first opening and one for the list entry: choosing it runs the
  // converter again.
  EXPECT_EQ(h.conversions, 2);
  EXPECT_EQ(h.state.dataDirectory, h.converted);
}

TEST(GedcomDirectory, AFailedConversionIsToldInWords) {
  GedcomHarness h;
  h.failWith = "Family.GED is not a GEDCOM file.";
  h.state.dataDirectory = h.gedcom;
  // The message waits for a key; with none left the screen still shows it.
  EXPECT_THROW(validateDataDirectory(h.context), KeysExhausted);
  EXPECT_EQ(h.screen().rowTrimmed(1), "The GEDCOM file " + h.gedcom + " could not be opened.");
  EXPECT_EQ(h.screen().rowTrimmed(2), "Family.GED is not a GEDCOM file.");
  EXPECT_EQ(h.screen().rowTrimmed(4), "Hit any key to try again.");
  // A failed file leaves no directory behind and does not enter the recent list.
  EXPECT_TRUE(h.state.dataDirectory.empty());
  EXPECT_TRUE(readRecentFile(h.state.configPath).empty());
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
  GedcomHarness h;
  h.lossesToGive = {"2 texts longer than 17 bytes were cut to 17.",
                    "1 date that could not be read was dropped."};
  // No key is queued, so the run stops at the first screen that waits for one, and that screen can
  // then be examined.
  EXPECT_THROW(runProgram(h.vc.console, h.state, h.gedcom), KeysExhausted);
  // Rows not filled in below must be blank. The index is one less than the screen row, so
  // expected[7] is row 8.
  std::vector<std::string> expected(kScreenRows, "");
  expected[0] = "The GEDCOM file Family.GED was converted into a PAF database.";
  expected[1] = "PAF cannot hold all of it; cut or dropped:";
  expected[2] = "  2 texts longer than 17 bytes were cut to 17.";
  expected[3] = "  1 date that could not be read was dropped.";
  expected[5] = "kelvor-import --details names each one with its line number.";
  expected[7] = "Hit any key to continue.";
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(h.screen().rowTrimmed(row), expected[static_cast<size_t>(row - 1)]) << row;
  }

  // A second harness starts the program afresh, this time with one key to get past the losses.
  GedcomHarness next;
  next.lossesToGive = h.lossesToGive;
  next.keys().press('x');
  EXPECT_THROW(runProgram(next.vc.console, next.state, next.gedcom), KeysExhausted);
  EXPECT_EQ(next.screen().rowTrimmed(8).find("Main Menu") != std::string::npos, true)
      << next.screen().rowTrimmed(8);
  // The losses are emptied once shown, which keeps the screen from coming back.
  EXPECT_TRUE(next.state.gedcomLosses.empty());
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
