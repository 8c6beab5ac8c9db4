/*
 * Checks how palette colours are turned into curses colours, pairs and attributes, and how the
 * message for a terminal that is too small is worded and wrapped. These are plain function calls,
 * so no curses screen is started. With fewer colours, attributes must carry what the pair cannot.
 */
#include "platform/terminal_display.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>

namespace kelvor {
namespace {

TEST(TerminalColors, PaletteNumbersBecomeCursesColours) {
  // The two orders differ: palette 1 is blue and 4 is red, while curses has them the other way
  // round. The bright half repeats the first eight plus 8.
  const int expected[16] = {COLOR_BLACK,     COLOR_BLUE,        COLOR_GREEN,      COLOR_CYAN,
                            COLOR_RED,       COLOR_MAGENTA,     COLOR_YELLOW,     COLOR_WHITE,
                            COLOR_BLACK + 8, COLOR_BLUE + 8,    COLOR_GREEN + 8,  COLOR_CYAN + 8,
                            COLOR_RED + 8,   COLOR_MAGENTA + 8, COLOR_YELLOW + 8, COLOR_WHITE + 8};
  for (int color = 0; color < 16; ++color) {
    EXPECT_EQ(cursesColor(color), expected[color]) << "palette colour " << color;
  }
}

TEST(TerminalColors, SixteenColoursGiveEveryPairItsOwnColourPair) {
  std::set<short> pairs;
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      CellStyle style = cellStyle(ColorPair{uint8_t(fg), uint8_t(bg)}, ColorMode::Sixteen);
      EXPECT_GT(style.pair, 0);
      EXPECT_EQ(style.attributes, 0u) << fg << " on " << bg;
      pairs.insert(style.pair);
    }
  }
  // 16 foregrounds times 8 backgrounds make 128 different pairs; pair 0 is left out, as curses
  // keeps it for the default colours.
  EXPECT_EQ(pairs.size(), 128u);
}

TEST(TerminalColors, BrightAndBlinkingOnFewerColours) {
  CellStyle emphasis = cellStyle(ColorPair{14, 4}, ColorMode::Eight);
  CellStyle brown = cellStyle(ColorPair{6, 4}, ColorMode::Eight);
  // 14 is 6 + 8, so with eight colours both share a pair and only bold tells them apart.
  EXPECT_EQ(emphasis.pair, brown.pair);
  EXPECT_EQ(emphasis.attributes, static_cast<unsigned long>(A_BOLD));
  EXPECT_EQ(brown.attributes, 0u);

  CellStyle blinking = cellStyle(ColorPair{14 + kBlink, 4}, ColorMode::Sixteen);
  // The blink flag is added to the foreground number and must be taken off before the pair is
  // chosen.
  EXPECT_EQ(blinking.pair, cellStyle(ColorPair{14, 4}, ColorMode::Sixteen).pair);
  EXPECT_EQ(blinking.attributes, static_cast<unsigned long>(A_BLINK));

  CellStyle clock = cellStyle(ColorPair{0, 7}, ColorMode::None);
  EXPECT_EQ(clock.pair, 0);
  EXPECT_EQ(clock.attributes, static_cast<unsigned long>(A_REVERSE));
}

TEST(TerminalSizeMessage, NamesTheSizesInWords) {
  EXPECT_EQ(sizeMessage(60, 20),
            "kelvor needs a terminal of at least 80 columns and 25 rows; this one has 60 x 20. "
            "Enlarge it, or press q to quit.");
}

TEST(TerminalSizeMessage, WrapsAtWordsWithinTheWidth) {
  const std::string text = sizeMessage(30, 10);
  for (int width : {1, 7, 30, 79}) {
    std::vector<std::string> lines = wrapWords(text, width);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<size_t>(width)) << "width " << width << ": " << line;
      EXPECT_FALSE(line.empty());
      joined += line;
    }
    // Wrapping drops the blanks at line breaks, so the texts are compared without blanks: no other
    // character may be lost, added or moved.
    std::erase(joined, ' ');
    std::string withoutBlanks = text;
    std::erase(withoutBlanks, ' ');
    EXPECT_EQ(joined, withoutBlanks) << "width " << width;
  }
  EXPECT_EQ(wrapWords("a bb ccc", 4), (std::vector<std::string>{"a bb", "ccc"}));
  // A word longer than the width is cut into pieces. "ij" starts a new line because "gh ij" would
  // need five columns.
  EXPECT_EQ(wrapWords("abcdefgh ij", 3), (std::vector<std::string>{"abc", "def", "gh", "ij"}));
}

}  // namespace
}  // namespace kelvor
