// The single-keystroke lettered menu.
//
// A menu has a title, lettered items "A".."J" and one item chosen with "0"
// (the way back). There is no highlight bar and no Enter to confirm: the
// letter chooses. Each item carries the value it stands for, so a screen
// acts on the value chosen and never on where the item stands.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace kelvor {

template <typename Value>
struct MenuItem {
  std::string label;
  Value value;
};

// What the screen shows, in order: element 0 is the title, elements 1..n-1
// the lettered items, element n the "0" item.
using MenuList = std::vector<std::string>;

// Rows of the drawn menu: the title, then the lettered items from
// kFirstItemRow, then the "0" item on the row after the last letter.
inline constexpr int kMenuTitleRow = 8;
inline constexpr int kFirstItemRow = 11;
inline constexpr int kMostLetteredItems = 10;  // "A".."J"

// The row of the "0" item of a menu with `letteredItems` items.
constexpr int zeroItemRow(int letteredItems) { return kFirstItemRow + letteredItems; }

template <typename Value>
struct Menu {
  std::string title;
  std::vector<MenuItem<Value>> items;  // lettered from "A"
  MenuItem<Value> zero;                // chosen with "0"

  MenuList list() const {
    MenuList shown{title};
    for (const MenuItem<Value>& item : items) shown.push_back(item.label);
    shown.push_back(zero.label);
    return shown;
  }
};

// REQUIRES: 2 <= list.size() <= 12. Writes the title at row 8, column 20 and
// the items from row 11 in the colours in force, then waits for a key:
// returns 0 for "0", or 1..n-1 for a letter of an item in either case. Every
// other key, extended keys included, is ignored without a sound.
int MenuSelector(Console& console, const MenuList& list);

// REQUIRES: at most kMostLetteredItems items. Draws the menu and waits as
// above; returns the value of the item chosen.
template <typename Value>
Value MenuSelector(Console& console, const Menu<Value>& menu) {
  const int chosen = MenuSelector(console, menu.list());
  return chosen == 0 ? menu.zero.value : menu.items[static_cast<size_t>(chosen - 1)].value;
}

}  // namespace kelvor
