#include "core/progress_display.h"

#include <algorithm>
#include <cstdio>

namespace kelvor {

namespace {

constexpr uint8_t kUpperHalfBlock = 223;
constexpr int kBarCells = 50;

struct ProgressShare {
  int32_t percent = 0;
  int32_t bar = 0;
  bool operator==(const ProgressShare&) const = default;
};

// Exact integer shares: the whole percentage and bar cells that item i has
// reached, without the floating-point dips below whole numbers.
ProgressShare progressShare(int32_t item, int32_t total) {
  if (total < 1) return {};
  int64_t shown = std::clamp<int64_t>(item, 0, total);
  return {static_cast<int32_t>(shown * 100 / total),
          static_cast<int32_t>(shown * kBarCells / total)};
}

}  // namespace

void showProgressScale(Context& context) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().progressColors);
  screen.writeAt(23, 1, kProgressScale);
}

std::string progressText(int32_t item, int32_t total) {
  ProgressShare share = progressShare(item, total);
  std::string text = formatCount5(share.percent) + " ";
  text.append(static_cast<size_t>(share.bar), static_cast<char>(kUpperHalfBlock));
  return text;
}

void showProgress(Context& context, int32_t item, int32_t total) {
  // A scan calls this for every record; the display changes only 100 times.
  // When the screen has not changed since the same share was written, it
  // still shows it, so nothing needs writing.
  struct Shown {
    uint64_t screen = 0;
    uint64_t changes = 0;
    ProgressShare share;
  };
  thread_local Shown last;
  Screen& screen = context.screen();
  const ProgressShare share = progressShare(item, total);
  if (last.share == share && last.screen == screen.id() && last.changes == screen.changes()) {
    return;
  }
  screen.writeAt(24, 1, progressText(item, total));
  last = Shown{screen.id(), screen.changes(), share};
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
