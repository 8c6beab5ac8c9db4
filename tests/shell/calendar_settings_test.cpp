// The christening setting of the calendar settings reaches the upcoming
// list made from the menus, chosen before the run or from the Run Again
// Options, while the lists of the menus take no christening.
#include "shell/calendar_settings.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace kelvor
