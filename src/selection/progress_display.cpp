/*
 * Draws a percentage and bar on row 24 under a scale on row 23, and formats counts.
 * showProgressScale must come first, because showProgress writes in whatever colours are in force.
 */
#include "selection/progress_display.h"

#include <algorithm>
#include <cstdio>

namespace kelvor {

namespace {

constexpr uint8_t kUpperHalfBlock = 223;
constexpr int kBarCells = 50;

}  // namespace

void showProgressScale(Context& context) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().progressColors);
  screen.writeAt(23, 1, kProgressScale);
}

std::string progressText(int32_t item, int32_t total) {
  int32_t percent = 0;
  int32_t bar = 0;
  // A total below 1 skips the division and gives 0 percent with no bar.
  if (total >= 1) {
    // Exact integer shares: the whole percentage and bar cells that item i
    // has reached, without the floating-point dips below whole numbers.
    int64_t shown = std::clamp<int64_t>(item, 0, total);
    // Item 3 of 8 gives 37 percent and 18 cells, both rounded down. The 64-bit product keeps large
    // counts from overflowing.
    percent = static_cast<int32_t>(shown * 100 / total);
    bar = static_cast<int32_t>(shown * kBarCells / total);
  }
  std::string text = formatCount5(percent) + " ";
  text.append(static_cast<size_t>(bar), static_cast<char>(kUpperHalfBlock));
  return text;
}

void showProgress(Context& context, int32_t item, int32_t total) {
  context.screen().writeAt(24, 1, progressText(item, total));
}

std::string formatCount5(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%5d", static_cast<int>(value));
  return text;
}

void showCount5(Context& context, int row, int col, int32_t value) {
  context.screen().writeAt(row, col, formatCount5(value));
}

}  // namespace kelvor
