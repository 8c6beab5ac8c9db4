/*
 * Draws a menu once, then turns single keys into item numbers; in both functions n is the index of
 * the "0" item, so the letters cover 1 to n-1.
 */
#include "core/menu.h"

namespace kelvor {

namespace {

constexpr int kMenuColumn = 20;
constexpr int kItemWidth = 30;

void drawMenu(Screen& screen, const MenuList& list) {
  const int n = static_cast<int>(list.size()) - 1;
  screen.writeAt(kMenuTitleRow, kMenuColumn, list[0]);
  for (int i = 1; i < n; ++i) {
    screen.blank(kFirstItemRow - 1 + i, kMenuColumn, kItemWidth);
    std::string label(1, static_cast<char>(64 + i));
    screen.writeAt(kFirstItemRow - 1 + i, kMenuColumn, label + ". " + list[static_cast<size_t>(i)]);
  }
  screen.writeAt(zeroItemRow(n - 1), kMenuColumn, "0. " + list[static_cast<size_t>(n)]);
}

}  // namespace

int MenuSelector(Console& console, const MenuList& list) {
  if (list.size() < 2) return 0;
  drawMenu(console.screen, list);
  const int n = static_cast<int>(list.size()) - 1;
  while (true) {
    KeyCode key = console.waitKey();
    // Dropped before the letter tests, which expect a plain character code.
    if (key >= 256 || key <= 0) continue;
    int c = key;
    if (c >= 'a' && c <= 'z') c -= 32;
    if (c == '0') return 0;
    // With four lettered items n is 5, so "D" returns 4 and "E" is ignored.
    if (c >= 'A' && c < 'A' + n - 1) return c - 64;
  }
}

}  // namespace kelvor
