/*
 * Checks the progress line as text and as drawn on the screen. progressText gives the percentage
 * and the bar, which showProgress puts on row 24 under the scale that showProgressScale draws on
 * row 23.
 */
#include "core/progress_display.h"

#include <gtest/gtest.h>

#include "selection/selection_fixture.h"

namespace kelvor {
namespace {

std::string bar(size_t cells) { return std::string(cells, static_cast<char>(223)); }

struct ProgressCase {
  int32_t item;
  int32_t total;
  std::string text;
};

// Both divisions round down, and a cell stands for 2 percent: 2 of 3 is 66 percent and 33 cells,
// 29 of 100 gives 14 cells. The number takes five columns and a blank, so the bar starts in column
// 7 and a full one ends in column 56.
TEST(ProgressDisplay, PercentageAndBarForItemOfTotal) {
  const ProgressCase cases[] = {
      {1, 3, "   33 " + bar(16)},
      {2, 3, "   66 " + bar(33)},
      {3, 3, "  100 " + bar(50)},
      {1, 1, "  100 " + bar(50)},
      {29, 100, "   29 " + bar(14)},
      {1, 32767, "    0 "},
      {32767, 32767, "  100 " + bar(50)},
      {0, 3, "    0 "},
      {5, 3, "  100 " + bar(50)},  // past the end stays at the end
      {1, 0, "    0 "},            // nothing to count
  };
  for (const ProgressCase& c : cases) {
    EXPECT_EQ(progressText(c.item, c.total), c.text) << c.item << " of " << c.total;
  }
}

TEST(ProgressDisplay, ScaleOnRow23AndBarOnRow24InProgressColours) {
  testing::SelectionFixture f;
  // Other colours are set first, to show that the progress rows are drawn in their own.
  f.vc.screen.setColors(kEmphasisColors);
  showProgressScale(f.context);
  showProgress(f.context, 1, 3);
  Screen& screen = f.vc.screen;
  EXPECT_EQ(screen.rowTrimmed(23), "   %  1                       50                     100");
  EXPECT_EQ(screen.rowTrimmed(24), "   33 " + bar(16));
  EXPECT_EQ(screen.cell(23, 4).colors, kProgressColors);
  EXPECT_EQ(screen.cell(24, 22).colors, kProgressColors);
  EXPECT_EQ(screen.cell(24, 23).ch, ' ');

  showProgress(f.context, 3, 3);
  EXPECT_EQ(screen.rowText(24).substr(0, 56), "  100 " + bar(50));
  // The last cell of the bar stands under the last digit of "100".
  EXPECT_EQ(screen.cell(23, 56).ch, '0');
  EXPECT_EQ(screen.cell(24, 56).ch, 223);
  EXPECT_EQ(screen.cell(24, 57).ch, ' ');
}

TEST(ProgressDisplay, CountsInFiveColumns) {
  EXPECT_EQ(formatCount5(0), "    0");
  EXPECT_EQ(formatCount5(32767), "32767");
  EXPECT_EQ(formatCount5(-1), "   -1");
  // Five columns are a minimum: a longer number is shown whole, not cut.
  EXPECT_EQ(formatCount5(123456), "123456");
}

}  // namespace
}  // namespace kelvor
