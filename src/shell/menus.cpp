#include "shell/menus.h"

namespace kelvor {

const MenuList& mainMenuList() {
  static const MenuList list{"Main Menu", "Data directory", "Events",          "Print options",
                             "Modifiers", "Execution",      "Return to System"};
  return list;
}

const MenuList& eventsMenuList() {
  static const MenuList list{"Event Selection", "All birthdays",      "Living birthdays",
                             "All marriages",   "Living marriages",   "Deaths",
                             "Burials",         "Return to Main Menu"};
  return list;
}

const MenuList& printMenuList() {
  static const MenuList list{"Print Options",
                             "to Screen",
                             "to Printer (Normal print)",
                             "to Printer (Compressed print)",
                             "to Plain ASCII file",
                             "to Comma-quote delimited file",
                             "to Calendar Creator Plus (V5.0) file",
                             "Return to Main Menu"};
  return list;
}

const MenuList& identifierMenuList() {
  static const MenuList list{"Identifier Selection", "RIN ", "ID #", "None",
                             "Return to Modifiers Menu"};
  return list;
}

const MenuList& runAgainMenuList() {
  static const MenuList list{"Run Again Options", "Change Print Option", "Change Identifier Option",
                             "Run Output Again",  "Return to Main Menu", "Return to System"};
  return list;
}

const char* yesNoWord(bool flag) { return flag ? "Yes" : " No"; }

}  // namespace kelvor
