/*
 * Pins down the search form from three sides: the rows drawSearchForm puts on the screen, the
 * table behind searchField, and the field that fieldAfterMove leads to for each key. Fields are
 * numbered from 1, left to right and then down the form. One test ties drawing and table together,
 * so a label moved without its field, or a field without its label, fails there.
 */
#include "search/search_form.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_context.h"

namespace kelvor {
namespace {

struct FormFixture : ::testing::Test {
  VirtualConsole vc;
  ProgramState state;
  kelvor::testing::ScreenContext context{vc.console, state};
};

// The other colours and the text in row 24 are there to be wiped out: drawing must also blank rows
// 22 to 25, below the form, and set the normal colours as far as the last cell, row 25 column 80.
TEST_F(FormFixture, DrawsTheTwentyOneRowsOfTheEmptyForm) {
  vc.screen.setColors(ColorPair{0, 7});
  vc.screen.writeAt(24, 1, "left over");
  drawSearchForm(context);

  const std::string equals(79, '=');
  const std::string dashes(79, '-');
  const std::string place1 = "Place1:                            Place2:";
  const std::string place2 = "Place3:                            Place4:";
  const std::string expected[] = {
      "                              Individual Search",
      equals,
      "Surname:                   Given1:                   Sex:",
      "Given2:                    Given3:                   Title:",
      dashes,
      "Birth date:",
      place1,
      place2,
      dashes,
      "Christening date:",
      place1,
      place2,
      dashes,
      "Death date:",
      place1,
      place2,
      dashes,
      "Burial date:",
      place1,
      place2,
      equals,
  };
  for (int row = 1; row <= 21; ++row) {
    EXPECT_EQ(vc.screen.rowTrimmed(row), expected[row - 1]) << "row " << row;
  }
  for (int row = 22; row <= 25; ++row) EXPECT_EQ(vc.screen.rowTrimmed(row), "") << "row " << row;
  EXPECT_EQ(vc.screen.cell(3, 1).colors, kNormalColors);
  EXPECT_EQ(vc.screen.cell(25, 80).colors, kNormalColors);
  EXPECT_EQ(vc.screen.colors(), kNormalColors);
}

struct FieldPlace {
  int row, column, maxLength;
  FieldKind kind;
};

TEST(SearchFields, PositionsLengthsAndKinds) {
  using K = FieldKind;
  // In field order, so field n is at index n - 1. A field added in the middle shifts the numbers
  // after it, here and in the table of moves.
  const FieldPlace expected[kSearchFieldCount] = {
      {3, 10, 17, K::Name},  {3, 36, 17, K::Name},  {3, 59, 1, K::Sex},    {4, 9, 17, K::Name},
      {4, 36, 17, K::Name},  {4, 61, 17, K::Name},  {6, 13, 17, K::Date},  {7, 9, 17, K::Name},
      {7, 44, 17, K::Name},  {8, 9, 17, K::Name},   {8, 44, 17, K::Name},  {10, 19, 17, K::Date},
      {11, 9, 17, K::Name},  {11, 44, 17, K::Name}, {12, 9, 17, K::Name},  {12, 44, 17, K::Name},
      {14, 13, 17, K::Date}, {15, 9, 17, K::Name},  {15, 44, 17, K::Name}, {16, 9, 17, K::Name},
      {16, 44, 17, K::Name}, {18, 14, 17, K::Date}, {19, 9, 17, K::Name},  {19, 44, 17, K::Name},
      {20, 9, 17, K::Name},  {20, 44, 17, K::Name},
  };
  for (int n = 1; n <= kSearchFieldCount; ++n) {
    const SearchField& f = searchField(n);
    const FieldPlace& e = expected[n - 1];
    EXPECT_EQ(f.row, e.row) << "field " << n;
    EXPECT_EQ(f.column, e.column) << "field " << n;
    EXPECT_EQ(f.maxLength, e.maxLength) << "field " << n;
    EXPECT_EQ(f.kind, e.kind) << "field " << n;
  }
}

// Every field begins two columns after the colon of its label and has room
// for its whole length on blank cells of the drawn form.
TEST_F(FormFixture, FieldsLieOnBlankCellsAfterTheirLabels) {
  drawSearchForm(context);
  for (int n = 1; n <= kSearchFieldCount; ++n) {
    const SearchField& f = searchField(n);
    EXPECT_EQ(vc.screen.cell(f.row, f.column - 2).ch, ':') << "field " << n;
    // Stops the test before the loop below could ask for a cell beyond column 80. The field
    // reaching furthest right is field 6, from column 61 to 77.
    ASSERT_LE(f.column + f.maxLength - 1, 80) << "field " << n;
    // Starts one column early to cover the blank between colon and field: for field 1, with its
    // colon in column 8, columns 9 to 26.
    for (int c = f.column - 1; c < f.column + f.maxLength; ++c) {
      EXPECT_EQ(vc.screen.cell(f.row, c).ch, ' ') << "field " << n << " column " << c;
    }
  }
}

struct Moves {
  int shiftTab, up, next, down;
};

TEST(SearchFields, TableOfMoves) {
  // Enter and Shift+Tab step by one and wrap between 26 and 1. Up and Down go by rows and do not
  // always undo each other: Down from field 5 leads to the date in field 7, but Up from there
  // leads to field 4.
  const Moves expected[kSearchFieldCount] = {
      {26, 25, 2, 4},   {1, 26, 3, 5},    {2, 26, 4, 6},    {3, 1, 5, 7},     {4, 2, 6, 7},
      {5, 3, 7, 7},     {6, 4, 8, 8},     {7, 7, 9, 10},    {8, 7, 10, 11},   {9, 8, 11, 12},
      {10, 9, 12, 12},  {11, 10, 13, 13}, {12, 12, 14, 15}, {13, 12, 15, 16}, {14, 13, 16, 17},
      {15, 14, 17, 17}, {16, 15, 18, 18}, {17, 17, 19, 20}, {18, 17, 20, 21}, {19, 18, 21, 22},
      {20, 19, 22, 22}, {21, 20, 23, 23}, {22, 22, 24, 25}, {23, 22, 25, 26}, {24, 23, 26, 1},
      {25, 24, 1, 1},
  };
  // Up is the positive code and Down the negative one, opposite to the row numbers. The codes for
  // F1 and F2 must leave the field as it is.
  constexpr int kEnterOrTab = 0, kShiftTab = -2, kUp = 1, kDown = -1, kF1 = 100, kF2 = -100;
  for (int n = 1; n <= kSearchFieldCount; ++n) {
    const Moves& e = expected[n - 1];
    EXPECT_EQ(fieldAfterMove(n, kShiftTab), e.shiftTab) << "Shift+Tab from field " << n;
    EXPECT_EQ(fieldAfterMove(n, kUp), e.up) << "Up from field " << n;
    EXPECT_EQ(fieldAfterMove(n, kEnterOrTab), e.next) << "Enter from field " << n;
    EXPECT_EQ(fieldAfterMove(n, kDown), e.down) << "Down from field " << n;
    EXPECT_EQ(fieldAfterMove(n, kF1), n) << "F1 in field " << n;
    EXPECT_EQ(fieldAfterMove(n, kF2), n) << "F2 in field " << n;
  }
}

}  // namespace
}  // namespace kelvor
