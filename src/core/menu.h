// The single-keystroke lettered menu.
//
// A MenuList is indexed from 0: element 0 is the title, elements 1..n-1 the
// lettered items "A".."J", element n the item chosen with "0". There is no
// highlight bar and no Enter to confirm: the letter chooses.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace kelvor {

using MenuList = std::vector<std::string>;

// REQUIRES: 2 <= list.size() <= 12. Writes the title at row 8, column 20 and
// the items from row 11 in the colours in force, then waits for a key:
// returns 0 for "0", or 1..n-1 for a letter of an item in either case. Every
// other key, extended keys included, is ignored without a sound.
int MenuSelector(Console& console, const MenuList& list);

}  // namespace kelvor
