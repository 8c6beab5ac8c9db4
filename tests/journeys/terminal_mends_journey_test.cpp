// A user in tmux at 80 x 25: Alt keys that a terminal sends as ESC and the
// key, a list whose lines wrap, messages on the clock's row, and a long
// recent directory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/journey.h"
#include "support/shared_data.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

using testing::JourneyHome;
using testing::screenRow;
using testing::screenText;
using testing::TmuxSession;

constexpr const char* kMainMenu = "E. Execution";
constexpr const char* kViewerPrompt =
    "Select:  <Home>   <PageUp>   <PageDown>   <End>  or  <Esc> to exit";

std::string padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

std::string menuRow(const std::string& text) { return padded(std::string(19, ' ') + text); }

// Waits until row 8 shows the menu title and row 25 the status line: the
// screen of that menu is up.
bool waitForMenu(TmuxSession& tmux, const std::string& title) {
  return tmux.waitUntil(title + " on row 8", [&](const std::string& shown) {
    return screenRow(shown, 8) == menuRow(title);
  });
}

class TerminalMendsJourney : public testing::TmuxJourney {};

// Alt+B and Alt+0 are no letters of the main menu: nothing opens and the
// program goes on. An Esc on its own is ignored, and the key after it is
// read as itself.
TEST_F(TerminalMendsJourney, AltKeysAreIgnoredByMenusAndALoneEscStaysEsc) {
  ASSERT_TRUE(startOnTheSample());
  tmux.press({"M-b"});
  tmux.press({"M-0"});
  tmux.press({"M-B"});
  // Had Alt+B been Esc and B, Event Selection would take this C.
  tmux.type("c");
  ASSERT_TRUE(waitForGolden("print_options"));
  tmux.press({"M-0"});
  tmux.type("0");
  ASSERT_TRUE(waitForGolden("main_menu"));
  // The Esc changes nothing, which no wait can see: once the program has
  // read it alone, the b after it opens Event Selection.
  tmux.press({"Escape"});
  ASSERT_TRUE(tmux.waitUntilInputRead());
  tmux.type("b");
  ASSERT_TRUE(waitForGolden("event_selection"));
  tmux.type("00");
  EXPECT_EQ(tmux.waitForExit(), 0);
}

// In the list viewer Alt+X does not leave; Esc does.
TEST_F(TerminalMendsJourney, AltKeysDoNotLeaveTheListViewer) {
  ASSERT_TRUE(startOnTheSample());
  tmux.type("E");
  ASSERT_TRUE(tmux.waitForText(kViewerPrompt));
  const std::string page = tmux.capture();
  // Had Alt+X left the viewer, this D would return to the main menu.
  tmux.press({"M-x"});
  tmux.type("d");
  tmux.press({"Escape"});
  ASSERT_TRUE(waitForGolden("run_again_options"));
  tmux.type("0");
  EXPECT_EQ(tmux.waitForExit(), 0);
  EXPECT_NE(page.find("Date"), std::string::npos);
}

// In the search form's text fields Alt+A sounds the tone and changes
// nothing: it neither restores the entry text nor types an "a".
TEST_F(TerminalMendsJourney, AltKeysChangeNothingInATextField) {
  ASSERT_TRUE(startOnTheSample());
  tmux.type("D");
  ASSERT_TRUE(waitForMenu(tmux, "Modifiers Menu"));
  tmux.type("H");
  ASSERT_TRUE(tmux.waitForText("H. Descendants only: Yes"));
  tmux.type("0");
  ASSERT_TRUE(waitForGolden("main_menu"));
  tmux.type("E");
  ASSERT_TRUE(tmux.waitForText("Identify Starting Individual"));
  tmux.type("B");
  ASSERT_TRUE(tmux.waitForText("F1 - Search"));
  tmux.type("SMI");
  tmux.press({"M-a"});
  tmux.type("TH");
  ASSERT_TRUE(tmux.waitForText("Surname: SMITH "));
  EXPECT_EQ(screenText(tmux.capture(), 3, 1, 27), "Surname: SMITH" + std::string(13, ' '));
}

// The plain-file lines of a batch run: everything after the four heading
// lines.
std::vector<std::string> plainLines(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    rows.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (rows.size() < 4) return {};
  return {rows.begin() + 4, rows.end()};
}

// The first row of a line in the viewer, as tmux shows it after a line end.
std::string firstRowOf(const std::string& line) {
  std::string row = line.substr(0, 80);
  return "\n" + row.substr(0, row.find_last_not_of(' ') + 1);
}

// The rows a line takes in the viewer: 80 characters each.
std::vector<std::string> viewerRows(const std::string& line) {
  std::vector<std::string> rows;
  for (size_t at = 0; at < line.size() || rows.empty(); at += 80) {
    rows.push_back(padded(line.substr(at, 80)));
  }
  return rows;
}

// The lines shown on a viewer page, as the rows 2-24 hold them, given the
// list they come from: the index of the first line and how many.
struct ShownPage {
  size_t first = 0;
  size_t count = 0;
};

ShownPage shownPage(const std::string& capture, const std::vector<std::string>& lines) {
  for (size_t first = 0; first < lines.size(); ++first) {
    int row = 2;
    size_t count = 0;
    while (row <= 24 && first + count < lines.size()) {
      std::vector<std::string> rows = viewerRows(lines[first + count]);
      if (row + static_cast<int>(rows.size()) - 1 > 24) break;
      bool matches = true;
      for (size_t i = 0; i < rows.size(); ++i) {
        matches = matches && screenRow(capture, row + static_cast<int>(i)) == rows[i];
      }
      if (!matches) break;
      row += static_cast<int>(rows.size());
      ++count;
    }
    if (count > 0) {
      // Nothing but blanks under the lines shown.
      bool blankBelow = true;
      for (; row <= 24; ++row) blankBelow = blankBelow && screenRow(capture, row) == padded("");
      if (blankBelow) return {first, count};
    }
  }
  return {};
}

// The royal tree's marriages have lines longer than a row. End, and
// PageDown at the end, show the last line; Home and PageUp the first.
TEST_F(TerminalMendsJourney, TheViewersKeysReachTheEndsOfAListWhoseLinesWrap) {
  const std::string royal = std::string(KELVOR_SHARED_DATA) + "/royal92.ged";
  KELVOR_REQUIRE_SHARED_FILE(royal);
  const JourneyHome::Run plain = home.batch({"--batch", "--events=all-marriages", royal});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::vector<std::string> lines = plainLines(plain.out);
  ASSERT_GT(lines.size(), 40u);
  size_t wrapped = 0;
  for (const std::string& line : lines) wrapped += line.size() > 80 ? 1 : 0;
  ASSERT_GT(wrapped, 19u) << "the list has lines that wrap on every page";

  ASSERT_TRUE(startKelvor({royal}));
  ASSERT_TRUE(waitForGolden("main_menu", "royal92.ged"));
  tmux.type("B");
  ASSERT_TRUE(waitForGolden("event_selection", "royal92.ged"));
  tmux.type("C");
  ASSERT_TRUE(waitForMenu(tmux, "Main Menu"));
  tmux.type("E");
  ASSERT_TRUE(tmux.waitForText(kViewerPrompt, std::chrono::seconds(30)));
  ASSERT_TRUE(tmux.waitForText(firstRowOf(lines[0])));
  EXPECT_EQ(screenText(tmux.capture(), 1, 60, 13), "All marriages");

  const std::string& lastLine = lines.back();
  auto expectLastPage = [&](const char* after) {
    ASSERT_TRUE(tmux.waitForText(firstRowOf(lastLine))) << after;
    const std::string shown = tmux.capture();
    ShownPage page = shownPage(shown, lines);
    EXPECT_EQ(page.first + page.count, lines.size()) << after << ":\n" << shown;
    EXPECT_EQ(screenRow(shown, 25), padded(kViewerPrompt)) << after;
  };
  tmux.press({"End"});
  expectLastPage("End");
  tmux.press({"Home"});
  ASSERT_TRUE(tmux.waitForText(firstRowOf(lines[0])));
  EXPECT_EQ(shownPage(tmux.capture(), lines).first, 0u);

  // PageDown page by page: each page goes on after the last line of the one
  // before, and the last one ends with the last line.
  size_t next = shownPage(tmux.capture(), lines).count;
  for (int presses = 0; next < lines.size() && presses < 60; ++presses) {
    tmux.press({"PageDown"});
    ASSERT_TRUE(tmux.waitForText(firstRowOf(lines[next])));
    const ShownPage page = shownPage(tmux.capture(), lines);
    ASSERT_EQ(page.first, next) << tmux.capture();
    next = page.first + page.count;
  }
  EXPECT_EQ(next, lines.size());
  // PageDown on the last page changes nothing, which no wait can see; the
  // Up after it moves from the last page to one that starts higher and no
  // longer reaches the last line.
  const size_t lastFirst = shownPage(tmux.capture(), lines).first;
  tmux.press({"PageDown"});
  tmux.press({"Up"});
  ASSERT_TRUE(tmux.waitUntil("a page above the last", [&](const std::string& shown) {
    const ShownPage page = shownPage(shown, lines);
    return page.count > 0 && page.first < lastFirst;
  })) << "PageDown on the last page";
  const ShownPage above = shownPage(tmux.capture(), lines);
  EXPECT_LT(above.first + above.count, lines.size()) << tmux.capture();
  // PageUp all the way back reaches the first line.
  for (int presses = 0; presses < 60 && shownPage(tmux.capture(), lines).first > 0; ++presses) {
    const size_t before = shownPage(tmux.capture(), lines).first;
    tmux.press({"PageUp"});
    ASSERT_TRUE(tmux.waitForText(firstRowOf(lines[before - 1])));
  }
  EXPECT_EQ(shownPage(tmux.capture(), lines).first, 0u);
  tmux.press({"Escape"});
  ASSERT_TRUE(waitForMenu(tmux, "Run Again Options"));
  tmux.type("0");
  EXPECT_EQ(tmux.waitForExit(), 0);
}

// The message of a directory that holds no database stands on row 1 from
// column 1 and would run under the clock: it wraps before column 73.
TEST_F(TerminalMendsJourney, DirectoryMessagesAreReadableAt80By25) {
  const std::string empty = home.subdir("genealogy/family/empty");
  ASSERT_TRUE(startKelvor({empty}));
  ASSERT_TRUE(tmux.waitForText("Hit any key to try again."));
  const std::string shown = tmux.capture();
  const std::string message =
      "The directory you have selected " + empty + " does not contain a PAF database.";
  std::string joined;
  int row = 1;
  for (; row <= 24 && screenRow(shown, row) != padded(""); ++row) {
    const std::string text = screenRow(shown, row);
    if (row == 1) {
      EXPECT_EQ(text.substr(72), std::string(8, ' ')) << "under the clock";
    }
    std::string trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
    joined += (joined.empty() ? "" : " ") + trimmed;
  }
  EXPECT_EQ(joined, message);
  EXPECT_GT(row, 2) << "the message takes more than row 1";
  EXPECT_EQ(screenRow(shown, row + 1), padded("Hit any key to try again."));
  tmux.type("x");
  ASSERT_TRUE(waitForMenu(tmux, "Data Directory Selection"));
  tmux.type("0");
  ASSERT_TRUE(waitForGolden("main_menu", ""));
  tmux.type("0");
  EXPECT_EQ(tmux.waitForExit(), 0);
}

// A 79-character directory is item B of the Data Directory Selection, cut
// to its last 58 characters at the end of the row. The menus shown after it
// keep nothing of it.
TEST_F(TerminalMendsJourney, ALongRecentDirectoryLeavesNothingBehind) {
  std::string longName = home.root();
  longName += std::string(79 - longName.size() - 10, 'g') + "/database/";
  ASSERT_EQ(longName.size(), 79u);
  std::filesystem::create_directories(longName);
  testing::copySampleDatabase(longName);
  std::filesystem::create_directories(home.configHome() + "kelvor");
  testing::writeText(home.recentFile(), longName + "\r\n");

  ASSERT_TRUE(startKelvor({}));
  ASSERT_TRUE(waitForMenu(tmux, "Data Directory Selection"));
  EXPECT_EQ(screenRow(tmux.capture(), 12), menuRow("B. " + longName.substr(79 - 58)));
  tmux.type("B");
  ASSERT_TRUE(waitForGolden("main_menu", longName));
  std::string shown = tmux.capture();
  EXPECT_EQ(screenRow(shown, 11), menuRow("A. Data directory"));
  EXPECT_EQ(screenRow(shown, 12), menuRow("B. Events"));
  for (int row = 17; row <= 21; ++row) EXPECT_EQ(screenRow(shown, row), padded("")) << row;
  tmux.type("B");
  ASSERT_TRUE(waitForGolden("event_selection", longName));
  shown = tmux.capture();
  EXPECT_EQ(screenRow(shown, 12), menuRow("B. Living birthdays"));
  EXPECT_EQ(screenRow(shown, 11), menuRow("A. All birthdays"));
  tmux.type("0");
  ASSERT_TRUE(waitForGolden("main_menu", longName));
  tmux.type("A");
  ASSERT_TRUE(waitForMenu(tmux, "Data Directory Selection"));
  tmux.type("0");
  ASSERT_TRUE(waitForGolden("main_menu", longName));
  EXPECT_EQ(screenRow(tmux.capture(), 12), menuRow("B. Events"));
  tmux.type("0");
  EXPECT_EQ(tmux.waitForExit(), 0);
}

}  // namespace
}  // namespace kelvor
