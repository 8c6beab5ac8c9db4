/*
 * Checks the frame around the menus: the banner on rows 1 and 25 and the blanked area between
 * them. ShellHarness supplies a screen, a state and a fixed clock; a test changes the state first
 * and then draws, since the status line is made from the directory and settings held there.
 */
#include "core/screen_frame.h"

#include <gtest/gtest.h>

#include "shell/shell_test_support.h"

namespace kelvor {
namespace {

using testing::ShellHarness;

// Fills 60 columns with its closing blank: 12 for the date and its blank, 60 here and 8 for the
// time make the 80 of the row.
const std::string kTitle = ">>>>>>>>>>  KELVORMONTHLYFAMILYCALENDAR  <<<<<<<<<<<<<<<<<< ";

// The menu rows are blanked to the right edge, so that nothing of a long
// recent directory stays there.
TEST(ScreenFrame, BlanksOnlyTheMenuRowsAndDrawsTheBanner) {
  ShellHarness h;
  // The x's get colours of their own, so that a cell the frame left alone can be told from one it
  // drew.
  const ColorPair marked{3, 0};
  h.screen().setColors(marked);
  for (int row = 1; row <= 25; ++row) h.screen().writeAt(row, 1, std::string(80, 'x'));
  h.screen().setColors(kNormalColors);
  drawScreenFrame(h.context);

  const std::string areaRow = std::string(19, 'x') + std::string(61, ' ');
  for (int row = 2; row <= 24; ++row) {
    // Row 8 holds a menu's title and rows 11 to 21 its items. Rows 9 and 10 are not touched, and
    // rows 1 and 25 are left out of the loop because the banner covers them.
    bool inArea = row == 8 || (row >= 11 && row <= 21);
    EXPECT_EQ(h.screen().rowText(row), inArea ? areaRow : std::string(80, 'x')) << "row " << row;
  }
  EXPECT_EQ(h.screen().cell(8, 20).colors, kNormalColors);
  EXPECT_EQ(h.screen().cell(8, 80).colors, kNormalColors);
  EXPECT_EQ(h.screen().cell(8, 19).colors, marked);
  EXPECT_EQ(h.screen().rowText(1).substr(0, 11), "05 Mar 1997");
  // The banner is drawn in other colours, so this shows that the colours set before the call are
  // in force again after it.
  EXPECT_EQ(h.screen().colors(), kNormalColors);
}

TEST(Banner, TitleLineIsDateTitleAndTimeInBannerColours) {
  ShellHarness h;
  drawBanner(h.context);
  EXPECT_EQ(h.screen().rowText(1), "05 Mar 1997 " + kTitle + "14:30:15");
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(h.screen().cell(1, col).colors, kBannerColors) << "column " << col;
    EXPECT_EQ(h.screen().cell(25, col).colors, kBannerColors) << "column " << col;
  }
}

TEST(Banner, TodayTextHasTwoDigitDay) {
  VirtualConsole vc(LocalTime{2026, 12, 9, 0, 0, 0});
  EXPECT_EQ(todayText(vc.clock), "09 Dec 2026");
}

struct StatusCase {
  EventType type;
  bool living;
  PrintOption print;
  const char* eventLabel;
  const char* destination;
};

// The row adds up to 80 columns: 34 for the directory and its gap, 16 for the event label, 14
// blanks, 10 for the destination and 6 blanks. Labels are padded to full width, so a short one
// leaves nothing of a longer one behind. The three file options share one text.
TEST(Banner, StatusLineShowsEventAndDestination) {
  const StatusCase cases[] = {
      {EventType::Birthdays, false, PrintOption::Screen, "All birthdays   ", "to Screen "},
      {EventType::Birthdays, true, PrintOption::Printer, "Living birthdays", "to Printer"},
      {EventType::Marriages, false, PrintOption::PlainFile, "All marriages   ", "to File   "},
      {EventType::Marriages, true, PrintOption::CommaQuoteFile, "Living marriages", "to File   "},
      {EventType::Deaths, false, PrintOption::CalendarFile, "Deaths          ", "to File   "},
      {EventType::Burials, false, PrintOption::Screen, "Burials         ", "to Screen "},
  };
  for (const StatusCase& c : cases) {
    ShellHarness h;
    h.state.settings.eventType = c.type;
    h.state.settings.livingOnly = c.living;
    h.state.settings.printOption = c.print;
    h.state.dataDirectory = "/paf/";
    drawBanner(h.context);
    EXPECT_EQ(h.screen().rowText(25), "/paf/" + std::string(29, ' ') + c.eventLabel +
                                          std::string(14, ' ') + c.destination + "      ")
        << c.eventLabel;
  }
}

TEST(Banner, LongDirectoryShowsItsLastThirtyCharacters) {
  // The directory field is columns 1-30; the event label starts at column 35.
  const std::pair<std::string, std::string> cases[] = {
      {"/home/someone/genealogy/paf/db/", "home/someone/genealogy/paf/db/    All"},
      {"/srv/a/very/long/path/to/the/family/database/", "g/path/to/the/family/database/    All"},
      {"/home/someone/genealogy/paf/d/", "/home/someone/genealogy/paf/d/    All"},
      {"/paf/", "/paf/                             All"},
  };
  for (const auto& [dir, shown] : cases) {
    ShellHarness h;
    h.state.dataDirectory = dir;
    drawBanner(h.context);
    // 30 columns of directory, a gap of 4 and the first 3 letters of the label. The first path has
    // 31 characters and loses its leading slash; the third has exactly 30 and stays whole.
    EXPECT_EQ(h.screen().rowText(25).substr(0, 37), shown) << dir;
  }
}

}  // namespace
}  // namespace kelvor
