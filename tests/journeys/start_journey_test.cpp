// A user starts kelvor on a database, looks at the main menu with its
// banner, clock and status line, and leaves with "0".
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/journey.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

using testing::screenRow;
using testing::screenText;
using testing::TmuxSession;

// The clock cells, row 1 columns 73-80, once the clock has drawn them and
// they differ from `after` (nothing when empty): the banner prints the
// 24-hour time there in the banner colours, which the clock replaces at its
// next tick, and from 10:00 to 12:59 the two forms match.
std::string clockCells(TmuxSession& tmux, const std::regex& twelveHour, const std::string& after) {
  std::string cells;
  tmux.waitUntil("the clock in its own colours, moved on from \"" + after + "\"",
                 [&](const std::string& shown) {
                   cells = screenText(shown, 1, 73, 8);
                   return cells != after && std::regex_match(cells, twelveHour) &&
                          testing::colorsAt(tmux.capture(true), 1, 75) ==
                              testing::SgrColors{30, 47};
                 });
  return cells;
}

class StartJourney : public testing::TmuxJourney {};

TEST_F(StartJourney, MainMenuWithBannerClockAndStatusLineThenZeroEndsTheProgram) {
  const testing::PafSnapshot before = testing::PafSnapshot::of(home.data());
  const std::string dateBefore = testing::todayBannerDate();
  ASSERT_TRUE(startOnTheSample());

  const std::string shown = tmux.capture();
  const std::string dateAfter = testing::todayBannerDate();
  const std::string date = screenText(shown, 1, 1, 11);
  EXPECT_TRUE(date == dateBefore || date == dateAfter) << screenRow(shown, 1);
  EXPECT_EQ(screenText(shown, 1, 12, 61),
            " >>>>>>>>>>  KELVORMONTHLYFAMILYCALENDAR  <<<<<<<<<<<<<<<<<< ");

  EXPECT_EQ(screenText(shown, 8, 20, 45), "Main Menu" + std::string(36, ' '));
  const char* const items[] = {"A. Data directory", "B. Events",    "C. Print options",
                               "D. Modifiers",      "E. Execution", "0. Return to System"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(screenRow(shown, 11 + i),
              std::string(19, ' ') + items[i] + std::string(61 - std::string(items[i]).size(), ' '))
        << "row " << 11 + i;
  }
  EXPECT_EQ(screenText(shown, 25, 1, 30), testing::statusDirectory(home.data()));
  EXPECT_EQ(screenText(shown, 25, 35, 16), "All birthdays   ");
  EXPECT_EQ(screenText(shown, 25, 65, 10), "to Screen ");

  // Light grey on red for the banner and the status line, black on light
  // grey for the clock, light grey on blue for the menu.
  const std::string colored = tmux.capture(true);
  EXPECT_EQ(testing::colorsAt(colored, 1, 13), (testing::SgrColors{37, 41}));
  EXPECT_EQ(testing::colorsAt(colored, 25, 40), (testing::SgrColors{37, 41}));
  EXPECT_EQ(testing::colorsAt(colored, 11, 20), (testing::SgrColors{37, 44}));

  // The clock ticks in 12-hour form: hours 1-12, a blank before one digit.
  const std::regex twelveHour("( [1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9]");
  const int hourBefore = testing::hourOnTwelveHourClock();
  const std::string first = clockCells(tmux, twelveHour, "");
  ASSERT_TRUE(std::regex_match(first, twelveHour)) << screenRow(tmux.capture(), 1);
  const int hourAfter = testing::hourOnTwelveHourClock();
  const int shownHour = std::stoi(first.substr(0, 2));
  EXPECT_TRUE(shownHour == hourBefore || shownHour == hourAfter) << first;
  EXPECT_EQ(testing::colorsAt(tmux.capture(true), 1, 75), (testing::SgrColors{30, 47}));
  const std::string second = clockCells(tmux, twelveHour, first);
  EXPECT_TRUE(std::regex_match(second, twelveHour)) << second;
  EXPECT_NE(first, second) << "the clock did not move on";

  tmux.type("0");
  ASSERT_TRUE(tmux.waitForText("exit status 0"));
  const std::string after = tmux.capture();
  EXPECT_EQ(after.find("Main Menu"), std::string::npos) << after;
  EXPECT_EQ(after.find("KELVORMONTHLYFAMILYCALENDAR"), std::string::npos) << after;
  KELVOR_EXPECT_TERMINAL_RESTORED(tmux);
  EXPECT_EQ(tmux.waitForExit(), 0);
  EXPECT_TRUE(testing::PafSnapshot::of(home.data()) == before);
}

// Keys the main menu has no use for change nothing, also those that reach
// the program as escape sequences ending in a menu letter (Down is ESC [ B);
// a lower-case letter opens its screen.
TEST_F(StartJourney, TheMainMenuIgnoresKeysItHasNoUseFor) {
  ASSERT_TRUE(startOnTheSample());
  tmux.type("F9x");
  tmux.press({"Enter", "Escape", "F1", "Down", "Up", "Right", "Left"});
  tmux.type("c");
  ASSERT_TRUE(tmux.waitForScreen(testing::goldenScreenFor("print_options", home.data()), true));
  const std::string shown = tmux.capture();
  EXPECT_EQ(screenText(shown, 8, 20, 13), "Print Options");
  EXPECT_EQ(screenText(shown, 25, 35, 16), "All birthdays   ");
  tmux.type("0");
  ASSERT_TRUE(tmux.waitForScreen(mainMenu(), true));
  tmux.type("0");
  EXPECT_EQ(tmux.waitForExit(), 0);
}

}  // namespace
}  // namespace kelvor
