#include "core/message_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvor {
namespace {

struct WrapCase {
  const char* name;
  std::string text;
  int firstRow;
  std::vector<std::string> rows;
};

TEST(MessageRows, BreakAtBlanksAndStayClearOfTheClock) {
  const std::string word70(70, 'w');
  const std::string word72(72, 'w');
  const std::string word80(80, 'w');
  const WrapCase cases[] = {
      {"short", "Hit any key to try again.", 1, {"Hit any key to try again."}},
      {"empty", "", 1, {""}},
      // 70 + 1 + 3 = 74 columns: "not" would stand in columns 72-74.
      {"under the clock", word70 + " not here", 1, {word70, "not here"}},
      {"exactly 72", word72, 1, {word72}},
      // A row is broken at a blank only when it stays short of its width; a
      // full row keeps the blank after it, so that a full row always means
      // a break inside a word.
      {"72 then more", word72 + " x", 1, {word72, " x"}},
      {"a word longer than row 1",
       std::string(75, 'p') + " end",
       1,
       {std::string(72, 'p'), "ppp end"}},
      {"below row 1 the whole row", word80 + "x", 2, {word80, "x"}},
      {"at a blank below row 1",
       std::string(75, 'w') + " xxxxxx",
       3,
       {std::string(75, 'w'), "xxxxxx"}},
      {"a word longer than two rows",
       std::string(200, 'd'),
       1,
       {std::string(72, 'd'), std::string(80, 'd'), std::string(48, 'd')}},
  };
  for (const WrapCase& c : cases) {
    EXPECT_EQ(messageRows(c.text, c.firstRow), c.rows) << c.name;
  }
}

TEST(MessageScreen, ShowsEachLineOnRowsOfItsOwnWithNothingUnderTheClock) {
  Screen screen;
  const ColorPair colors{7, 1};
  const std::string dir = "/home/someone/genealogy/" + std::string(40, 'x') + "/database/";
  showMessageLines(screen, colors,
                   {"The directory you have selected " + dir + " does not contain a PAF database.",
                    "", "Hit any key to try again."});
  // The directory is one word of 74 characters: it starts row 2.
  EXPECT_EQ(screen.rowTrimmed(1), "The directory you have selected");
  EXPECT_EQ(screen.rowTrimmed(2), dir + " does");
  EXPECT_EQ(screen.rowTrimmed(3), "not contain a PAF database.");
  EXPECT_EQ(screen.rowTrimmed(4), "");
  EXPECT_EQ(screen.rowTrimmed(5), "Hit any key to try again.");
  EXPECT_EQ(screen.rowText(1).substr(72), std::string(8, ' '));
  EXPECT_EQ(screen.cell(1, 73).colors, colors);
}

TEST(MessageScreen, WhatDoesNotFitAboveTheStatusRowIsLeftOut) {
  Screen screen;
  showMessageLines(screen, ColorPair{7, 1}, {std::string(3000, 'z'), "Hit any key to try again."});
  EXPECT_EQ(screen.rowTrimmed(24), std::string(80, 'z'));
  EXPECT_EQ(screen.rowTrimmed(25), "");
  EXPECT_EQ(screen.rowTrimmed(1), std::string(72, 'z')) << "nothing scrolled";
}

}  // namespace
}  // namespace kelvor
