// The menus of the program, each item with the value it stands for.
#pragma once

#include <optional>

#include "core/destinations.h"
#include "core/event_kinds.h"
#include "core/menu.h"

namespace kelvor {

enum class MainChoice { DataDirectory, Events, PrintOptions, Modifiers, Execution, ReturnToSystem };
enum class RunAgainChoice {
  ChangePrintOption,
  ChangeIdentifierOption,
  RunOutputAgain,
  ReturnToMainMenu,
  ReturnToSystem
};

const Menu<MainChoice>& mainMenu();
// The rows of the event kind and destination tables; "0" gives nullptr.
const Menu<const EventKind*>& eventsMenu();
// A Print Options item: a destination row, or the Calendar Files menu.
// "0" gives neither.
struct PrintChoice {
  const Destination* destination = nullptr;
  bool calendarFiles = false;
};
// The rows that are no calendar file, in row order, and in the place of the
// first calendar file one item for all of them.
const Menu<PrintChoice>& printMenu();
// The calendar file rows (Destination::calendarFile); "0" gives nullptr.
const Menu<const Destination*>& calendarFilesMenu();
// "0" gives no option.
const Menu<std::optional<IdentifierOption>>& identifierMenu();
const Menu<RunAgainChoice>& runAgainMenu();

// "Yes" for true, " No" for false: both three characters.
const char* yesNoWord(bool flag);

}  // namespace kelvor
