/*
 * Drives the whole program with keys scripted in advance and checks the screen and state it
 * leaves. A test queues its keys in the ShellHarness, starts runProgram on the harness's console
 * and state, and then reads rows and settings back. The keys have to be queued before the run,
 * because it goes on until the program ends or asks for a key beyond the script. The tests at the
 * end take the command tail and the starting state without running any screen.
 */
#include "shell/program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/shell_test_support.h"

namespace kelvor {
namespace {

using testing::readText;
using testing::ShellHarness;
using testing::writeCoupleDatabase;

// Exactly 60 characters: the heading row is 12 for the date and its blank, 60 for this and 8 for
// the time, which fills the 80 columns.
const std::string kTitle = ">>>>>>>>>>  KELVORMONTHLYFAMILYCALENDAR  <<<<<<<<<<<<<<<<<< ";

// Menu text starts in column 20. rowTrimmed keeps leading blanks, so the indent is part of the
// comparison.
std::string menuRow(const std::string& text) { return std::string(19, ' ') + text; }

class ProgramJourney : public ::testing::Test {
 protected:
  // Runs the program until it ends; the exit code.
  int run(const std::string& tail) { return runProgram(h.vc.console, h.state, tail); }
  // Runs the program until it waits for a key that was not scripted.
  void runUntilIdle(const std::string& tail) {
    // The exception marks a program that still waits for input; a run that ends by itself fails
    // here.
    EXPECT_THROW(runProgram(h.vc.console, h.state, tail), KeysExhausted);
  }
  ShellHarness h;
};

TEST_F(ProgramJourney, WithoutArgumentsOpensTheDataDirectoryScreen) {
  runUntilIdle("");
  EXPECT_EQ(h.screen().rowTrimmed(8), menuRow("Data Directory Selection"));
  EXPECT_EQ(h.screen().rowText(1), "05 Mar 1997 " + kTitle + "14:30:15");
}

TEST_F(ProgramJourney, ZeroAtTheMainMenuEndsWithCodeZeroAndAClearedScreen) {
  // The first 0 leaves the data directory screen that an empty tail opens, the second ends the
  // program at the main menu.
  h.keys().type("00");
  EXPECT_EQ(run(""), 0);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(h.screen().rowText(row), std::string(80, ' ')) << "row " << row;
    EXPECT_EQ(h.screen().cell(row, 1).colors, kNormalColors) << "row " << row;
  }
  EXPECT_EQ(h.screen().cursorRow(), 1);
  EXPECT_EQ(h.screen().cursorCol(), 1);
}

TEST_F(ProgramJourney, ValidCommandLineDirectoryGoesStraightToTheMainMenu) {
  std::string dir = writeCoupleDatabase(h.tmp, "db");
  // The closing slash is cut off here, and the configuration file checked below must hold it
  // again, so the program has to add it.
  runUntilIdle(dir.substr(0, dir.size() - 1));

  EXPECT_EQ(h.screen().rowText(1), "05 Mar 1997 " + kTitle + "14:30:15");
  const char* menu[] = {"Main Menu",
                        "",
                        "",
                        "A. Data directory",
                        "B. Events",
                        "C. Print options",
                        "D. Modifiers",
                        "E. Execution",
                        "0. Return to System"};
  // Rows 8 to 16. A blank row trims to an empty string, not to 19 blanks, so the empty entries
  // bypass menuRow.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(h.screen().rowTrimmed(8 + i), menu[i][0] ? menuRow(menu[i]) : "") << "row " << 8 + i;
  }
  // The status line shows the last 30 characters of a longer path and pads a shorter one, so that
  // the event title starts at offset 34 either way.
  std::string shown =
      dir.size() > 30 ? dir.substr(dir.size() - 30) : dir + std::string(30 - dir.size(), ' ');
  EXPECT_EQ(h.screen().rowText(25),
            shown + "    All birthdays   " + std::string(14, ' ') + "to Screen       ");
  EXPECT_EQ(readText(h.state.configPath), dir + "\r\n");
  EXPECT_EQ(h.state.settings.indivHeader, (PafFileHeader{2, 0}));
}

TEST_F(ProgramJourney, CommandLineWithATrailingBlankIsTestedAsTyped) {
  std::string dir = writeCoupleDatabase(h.tmp, "db");
  // The slash is added after the blank: the name tested ends in "db /", which is not the database
  // directory.
  std::string tail = dir.substr(0, dir.size() - 1) + " ";
  runUntilIdle(tail);
  std::string line = "The directory you have selected " + tail + "/ does not exist.";
  EXPECT_EQ(h.joinedMessage(1, testing::messageRowCount(line)), line);
}

TEST_F(ProgramJourney, InvalidCommandLineDirectoryLeadsToTheScreenAfterItsMessage) {
  h.keys().press(' ');
  runUntilIdle(h.tmp.file("absent"));
  EXPECT_EQ(h.screen().rowTrimmed(8), menuRow("Data Directory Selection"));
  EXPECT_EQ(h.state.dataDirectory, "");
}

TEST_F(ProgramJourney, ChosenDirectoryAppearsOnTheStatusLine) {
  std::string dir = writeCoupleDatabase(h.tmp, "db");
  h.keys().type("A");
  h.keys().typeLine(dir);
  runUntilIdle("");
  EXPECT_EQ(h.screen().rowTrimmed(8), menuRow("Main Menu"));
  std::string shown = dir.size() > 30 ? dir.substr(dir.size() - 30) : dir;
  EXPECT_EQ(h.screen().rowText(25).substr(0, shown.size()), shown);
}

TEST_F(ProgramJourney, MainMenuOpensEachScreenAndIgnoresOtherKeys) {
  const std::pair<const char*, const char*> cases[] = {
      {"0a", "Data Directory Selection"}, {"0A", "Data Directory Selection"},
      {"0b", "Event Selection"},          {"0c", "Print Options"},
      {"0d", "Modifiers Menu"},           {"0F9", "Main Menu"},
  };
  for (const auto& [keys, title] : cases) {
    // Each case needs a program started afresh, so the fixture's own harness is not used here.
    ShellHarness journey;
    journey.keys().type(keys);
    journey.keys().press({keys::kF1, keys::kUp});
    EXPECT_THROW(runProgram(journey.vc.console, journey.state, ""), KeysExhausted) << keys;
    EXPECT_EQ(journey.screen().rowTrimmed(8), menuRow(title)) << keys;
  }
}

TEST_F(ProgramJourney, SettingsMadeInTheScreensShowOnTheStatusLine) {
  h.keys().type("0");   // leave the data directory screen
  h.keys().type("bD");  // Living marriages
  h.keys().type("cC");  // compressed print
  runUntilIdle("");
  EXPECT_EQ(h.screen().rowTrimmed(8), menuRow("Main Menu"));
  // Offset 34 skips the 30 columns of the path and the 4 blanks after it.
  EXPECT_EQ(h.screen().rowText(25).substr(34),
            "Living marriages" + std::string(14, ' ') + "to Printer" + std::string(6, ' '));
  EXPECT_EQ(h.state.reportTitle, "Living marriages");
}

TEST(CommandTail, JoinsArgumentsAndSkipsLeadingBlanks) {
  // The program name is skipped and the rest joined by one blank, giving "  /my paf "; then the
  // leading blanks go and the trailing one stays.
  const char* args[] = {"kelvor", "  /my", "paf "};
  EXPECT_EQ(commandTail(3, args), "/my paf ");
  const char* blanks[] = {"kelvor", "   "};
  EXPECT_EQ(commandTail(2, blanks), "");
}

TEST(InitialState, DefaultsInTheCurrentYear) {
  VirtualConsole vc;
  ProgramState state = initialState(vc.clock);
  const RunSettings& s = state.settings;
  EXPECT_EQ(s.eventType, EventType::Birthdays);
  EXPECT_FALSE(s.livingOnly);
  EXPECT_EQ(s.printOption, PrintOption::Screen);
  EXPECT_TRUE(s.compressedPrint);
  EXPECT_EQ(s.identifierOption, IdentifierOption::RinMrin);
  EXPECT_EQ(s.familyScope, FamilyScope::All);
  EXPECT_TRUE(s.includeSpouses);
  // The upper year limit comes from the virtual clock, which stands in 1997; the lower one is
  // fixed.
  EXPECT_EQ(s.onlyBefore, 1997);
  EXPECT_EQ(s.onlyAfter, 100);
  EXPECT_EQ(s.leftMargin, 10);
  EXPECT_EQ(s.indivHeader, PafFileHeader{});
  EXPECT_EQ(state.reportTitle, "");
  EXPECT_EQ(state.outputFileName, "KIRP.DAT");
}

}  // namespace
}  // namespace kelvor
