// The constant menu lists of the program.
#pragma once

#include "core/menu.h"

namespace kelvor {

const MenuList& mainMenuList();
const MenuList& eventsMenuList();
const MenuList& printMenuList();
const MenuList& identifierMenuList();
const MenuList& runAgainMenuList();

// "Yes" for true, " No" for false: both three characters.
const char* yesNoWord(bool flag);

}  // namespace kelvor
