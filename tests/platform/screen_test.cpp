/*
 * Exercises the screen model of 25 rows by 80 columns, both counted from 1, without a terminal.
 * Text written at the cursor takes the colours in force, wraps and may scroll, while putCells
 * writes at a given place and leaves the cursor and colours alone. The last test attaches a
 * display that records what flush hands it.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace kelvor {
namespace {

TEST(Screen, StartsBlankInTheNormalColours) {
  Screen screen;
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(screen.rowText(row), std::string(80, ' '));
  EXPECT_EQ(screen.cell(25, 80), (Cell{' ', ColorPair{7, 1}}));
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorCol(), 1);
}

TEST(Screen, WriteGoesOnAtTheStartOfTheNextRow) {
  Screen screen;
  screen.setColors(ColorPair{2, 1});
  screen.writeAt(3, 78, "abcde");
  // Columns 78 to 80 take "abc"; "de" goes on in row 4, which leaves the cursor in column 3.
  EXPECT_EQ(screen.rowText(3).substr(77), "abc");
  EXPECT_EQ(screen.rowTrimmed(4), "de");
  EXPECT_EQ(screen.cell(4, 2), (Cell{'e', ColorPair{2, 1}}));
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorCol(), 3);
}

TEST(Screen, AFullRowLeavesTheCursorOnItsLastColumn) {
  Screen screen;
  screen.writeAt(5, 1, std::string(80, 'x'));
  EXPECT_EQ(screen.cursorRow(), 5);
  // The wrap waits for the next character, so filling a row does not move the cursor off it.
  EXPECT_EQ(screen.cursorCol(), 80);
  screen.write("y");
  EXPECT_EQ(screen.rowTrimmed(6), "y");
}

TEST(Screen, WritingPastTheLastRowScrollsUp) {
  Screen screen;
  screen.writeAt(1, 1, "first");
  screen.writeAt(2, 1, "second");
  screen.setColors(ColorPair{14, 4});
  // "AB" fills columns 79 and 80 and "C" needs another row. Everything moves up by one: "second"
  // reaches row 1 and "AB" row 24.
  screen.writeAt(25, 79, "ABC");
  EXPECT_EQ(screen.rowTrimmed(1), "second");
  EXPECT_EQ(screen.rowText(24).substr(78), "AB");
  EXPECT_EQ(screen.rowTrimmed(25), "C");
  // The new bottom row is blank in the colours in force.
  EXPECT_EQ(screen.cell(25, 80), (Cell{' ', ColorPair{14, 4}}));
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorCol(), 2);
}

TEST(Screen, NewLineAtTheBottomScrolls) {
  Screen screen;
  screen.writeAt(1, 1, "gone");
  screen.writeAt(25, 10, "last");
  screen.newLine();
  EXPECT_EQ(screen.rowTrimmed(1), "");
  EXPECT_EQ(screen.rowTrimmed(24), "         last");
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorCol(), 1);
}

TEST(Screen, PutCellsLeavesCursorAndColoursAlone) {
  Screen screen;
  screen.setColors(ColorPair{7, 1});
  screen.moveCursor(10, 20);
  screen.putCells(1, 76, "12:00:00", ColorPair{0, 7});
  // From column 76 only five of the eight characters fit; the rest is cut off, not wrapped.
  EXPECT_EQ(screen.rowText(1).substr(75), "12:00");
  EXPECT_EQ(screen.cell(1, 80), (Cell{'0', ColorPair{0, 7}}));
  EXPECT_EQ(screen.rowTrimmed(2), "");
  EXPECT_EQ(screen.cursorRow(), 10);
  EXPECT_EQ(screen.cursorCol(), 20);
  EXPECT_EQ(screen.colors(), (ColorPair{7, 1}));
  screen.putCells(0, 1, "x", ColorPair{});
  screen.putCells(26, 1, "x", ColorPair{});
  // Columns -1 and 0 swallow "a" and "b", so only "c" lands, in column 1.
  screen.putCells(3, -1, "abc", ColorPair{});
  EXPECT_EQ(screen.rowTrimmed(3), "c");
}

TEST(Screen, RowTextKeepsEveryByte) {
  Screen screen;
  // The brace list keeps the leading zero byte, where a string literal would end. Carriage return
  // and line feed must be stored as cells too, not move the cursor.
  const std::string bytes{'\0', '\x01', '\x0D', '\x0A', '\x7F', '\xDF', '\xFF'};
  screen.writeAt(7, 1, bytes);
  EXPECT_EQ(screen.rowText(7).size(), 80u);
  EXPECT_EQ(screen.rowText(7).substr(0, bytes.size()), bytes);
  EXPECT_EQ(screen.cursorCol(), 8);
}

TEST(Screen, ClearUsesTheCurrentColoursAndHomesTheCursor) {
  Screen screen;
  screen.writeAt(12, 12, "text");
  screen.setColors(ColorPair{0, 7});
  screen.clear();
  // The dump of 25 blank rows is just the 24 line ends between them.
  EXPECT_EQ(screen.dump(), std::string(24, '\n'));
  EXPECT_EQ(screen.cell(12, 12), (Cell{' ', ColorPair{0, 7}}));
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorCol(), 1);
}

TEST(Screen, CursorMovesStayOnTheScreen) {
  Screen screen;
  screen.moveCursor(0, 0);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorCol(), 1);
  screen.moveCursor(99, 99);
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorCol(), 80);
}

class RecordingDisplay : public Display {
 public:
  void present(const Screen& screen) override { shown.push_back(screen.rowTrimmed(1)); }
  std::vector<std::string> shown;
};

TEST(Screen, FlushShowsOnlyWhatChanged) {
  Screen screen;
  RecordingDisplay display;
  screen.setDisplay(&display);
  screen.writeAt(1, 1, "one");
  screen.flush();
  screen.flush();
  screen.showCursor(false);
  screen.flush();
  screen.writeAt(1, 1, "two");
  screen.flush();
  // The second flush had nothing new to show. Hiding the cursor counts as a change although the
  // text is the same, hence the second "one".
  EXPECT_EQ(display.shown, (std::vector<std::string>{"one", "one", "two"}));
  EXPECT_FALSE(screen.dirty());
  // The display was declared after the screen and is destroyed before it, so the screen must let
  // go of the pointer first.
  screen.setDisplay(nullptr);
}

}  // namespace
}  // namespace kelvor
