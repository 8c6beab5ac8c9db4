// The christening setting of the calendar settings reaches the upcoming
// list made from the menus, chosen before the run or from the Run Again
// Options, while the lists of the menus take no christening.
#include "shell/calendar_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/settings_screens.h"
#include "shell/shell_test_support.h"

namespace kelvor {
namespace {

using testing::ShellHarness;

// Ann's birthday, and Hal, known by his christening alone, both in the 30
// days from 5 Mar 1997.
std::string writeChristeningDatabase(const testing::TempDir& tmp) {
  pafwriter::PafDatabase db;
  pafwriter::Person ann;
  ann.given1 = "Ann";
  ann.surname = "BORN";
  ann.sex = 'F';
  ann.birthDate = "10 MAR 1980";
  db.addPerson(ann);
  pafwriter::Person hal;
  hal.given1 = "Hal";
  hal.surname = "CHR";
  hal.christeningDate = "20 MAR 1985";
  db.addPerson(hal);
  const std::string dir = tmp.subdir("christened");
  db.write(dir);
  return dir;
}

// Every row of the screen, one after the other.
std::string screenText(const ShellHarness& h) { return h.joinedRows(1, 25); }

TEST(CalendarSettings, TheChristeningsReachTheUpcomingListAlone) {
  struct Case {
    const char* what;
    const char* keys;  // from the Main Menu
    bool christened;   // Hal is listed, as christened
  };
  const Case cases[] = {
      {"the upcoming list with christenings", "CHE0E", true},
      {"the upcoming list without", "CH0E", false},
      // The list of the Event Selection's birthdays, on the screen.
      {"the list of the menus", "CHE0CAE", false},
      // From the Run Again Options, after a list without christenings.
      {"the upcoming list run again",
       "CHE0CAE\x1b"
       "AH0C",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellHarness h;
    const std::string dir = writeChristeningDatabase(h.tmp);
    h.keys().type(c.keys);
    EXPECT_THROW(runProgram(h.vc.console, h.state, dir), KeysExhausted);
    const std::string text = screenText(h);
    EXPECT_NE(text.find("Ann BORN"), std::string::npos) << text;
    EXPECT_EQ(text.find("Hal CHR turns 12 (chr.)") != std::string::npos, c.christened) << text;
    if (!c.christened) {
      EXPECT_EQ(text.find("Hal"), std::string::npos) << text;
    }
  }
}

// A calendar.conf that cannot be written is told once a session, below
// the settings, and the settings chosen stay for the session.
TEST(CalendarSettings, ASaveThatFailsIsToldOnce) {
  for (const bool secondTime : {false, true}) {
    SCOPED_TRACE(secondTime ? "a second time" : "the first time");
    ShellHarness h;
    // The configuration directory cannot be made: a file has its name.
    testing::writeText(h.tmp.file("config"), "");
    h.keys().type(secondTime ? "HE0 HE0" : "HE0");
    if (!secondTime) {
      EXPECT_THROW(PrintOptionsScreen(h.context), KeysExhausted);
      EXPECT_EQ(h.screen().rowTrimmed(22) + " " + h.screen().rowTrimmed(23),
                "The calendar settings could not be saved in " +
                    h.tmp.file("config/calendar.conf") + ": not a directory.");
      EXPECT_EQ(h.screen().rowTrimmed(24), "Hit any key to continue.");
      EXPECT_TRUE(h.state.settings.christenings);
      continue;
    }
    // The key after the first telling, then no second one.
    PrintOptionsScreen(h.context);
    EXPECT_NO_THROW(PrintOptionsScreen(h.context));
    EXPECT_EQ(h.keys().remaining(), 0u);
    for (int row = 22; row <= 24; ++row) EXPECT_EQ(h.screen().rowTrimmed(row), "") << row;
    EXPECT_FALSE(h.state.settings.christenings);
  }
}

}  // namespace
}  // namespace kelvor
