#include "shell/menus.h"

#include <string>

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
    for (const EventKind& kind : eventKinds()) m.items.push_back({kind.menuLabel, &kind});
    return m;
  }();
  return menu;
}

namespace {

// Room for an item on its row after "G. " at column 20.
constexpr size_t kItemRoom = 80 - 19 - 3;

// "to Calendar file (iCalendar, PDF, CSV)": the kinds by their status
// labels, as many as the row has room for.
std::string calendarFilesLabel() {
  const std::string head = "to Calendar file (";
  std::string kinds;
  for (const Destination& destination : destinations()) {
    if (!destination.calendarFile) continue;
    std::string kind = destination.statusLabel;
    if (kind.rfind("to ", 0) == 0) kind.erase(0, 3);
    const std::string longer = kinds.empty() ? kind : kinds + ", " + kind;
    if (head.size() + longer.size() + 6 > kItemRoom) return head + kinds + ", ...)";
    kinds = longer;
  }
  return head + kinds + ")";
}

}  // namespace

const Menu<PrintChoice>& printMenu() {
  static const Menu<PrintChoice> menu = [] {
    Menu<PrintChoice> m{"Print Options", {}, {"Return to Main Menu", {}}};
    bool calendarItem = false;
    for (const Destination& destination : destinations()) {
      if (!destination.calendarFile) {
        m.items.push_back({destination.menuLabel, {&destination, false}});
      } else if (!calendarItem) {
        calendarItem = true;
        m.items.push_back({calendarFilesLabel(), {nullptr, true}});
      }
    }
    return m;
  }();
  return menu;
}

const Menu<const Destination*>& calendarFilesMenu() {
  static const Menu<const Destination*> menu = [] {
    Menu<const Destination*> m{"Calendar Files", {}, {"Return to Print Options", nullptr}};
    for (const Destination& destination : destinations()) {
      if (destination.calendarFile) m.items.push_back({destination.menuLabel, &destination});
    }
    return m;
  }();
  return menu;
}

const Menu<std::optional<IdentifierOption>>& identifierMenu() {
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
