/*
 * Builds each menu once, on the first call, as a function-local static and hands out a const
 * reference, so all callers share one object that lives until the program ends. Fixed menus are
 * written out as pairs of label and value, while the event menu is filled from its table. The last
 * pair of each menu is its way out, kept apart from the items.
 */
#include "shell/menus.h"

namespace kelvor {

const Menu<MainChoice>& mainMenu() {
  static const Menu<MainChoice> menu{"Main Menu",
                                     {{"Data directory", MainChoice::DataDirectory},
                                      {"Events", MainChoice::Events},
                                      {"Print options", MainChoice::PrintOptions},
                                      {"Modifiers", MainChoice::Modifiers},
                                      {"Execution", MainChoice::Execution}},
                                     {"Return to System", MainChoice::ReturnToSystem}};
  return menu;
}

const Menu<const EventKind*>& eventsMenu() {
  static const Menu<const EventKind*> menu = [] {
    Menu<const EventKind*> m{"Event Selection", {}, {"Return to Main Menu", nullptr}};
    // The item keeps the address of the table row, not a copy, so the rows must stay in place as
    // long as the menu lives.
    for (const EventKind& kind : eventKinds()) m.items.push_back({kind.menuLabel, &kind});
    return m;
  }();
  return menu;
}

const Menu<const Destination*>& printMenu() {
  static const Menu<const Destination*> menu = [] {
    Menu<const Destination*> m{"Print Options", {}, {"Return to Main Menu", nullptr}};
    for (const Destination& destination : printMenuDestinations()) {
      m.items.push_back({destination.menuLabel, &destination});
    }
    return m;
  }();
  return menu;
}

const Menu<std::optional<IdentifierOption>>& identifierMenu() {
  // "None" is a choice like the others and gets stored; the way out gives an empty optional, on
  // which applyIdentifierChoice leaves the setting as it was.
  static const Menu<std::optional<IdentifierOption>> menu{
      "Identifier Selection",
      {{"RIN ", IdentifierOption::RinMrin},
       {"ID #", IdentifierOption::IdNumber},
       {"None", IdentifierOption::None}},
      {"Return to Modifiers Menu", std::nullopt}};
  return menu;
}

const Menu<RunAgainChoice>& runAgainMenu() {
  static const Menu<RunAgainChoice> menu{
      "Run Again Options",
      {{"Change Print Option", RunAgainChoice::ChangePrintOption},
       {"Change Identifier Option", RunAgainChoice::ChangeIdentifierOption},
       {"Run Output Again", RunAgainChoice::RunOutputAgain},
       {"Return to Main Menu", RunAgainChoice::ReturnToMainMenu}},
      {"Return to System", RunAgainChoice::ReturnToSystem}};
  return menu;
}

const char* yesNoWord(bool flag) { return flag ? "Yes" : " No"; }

}  // namespace kelvor
