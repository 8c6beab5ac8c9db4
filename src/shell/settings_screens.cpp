#include "shell/settings_screens.h"

#include <algorithm>
#include <cstdio>

#include "core/screen_frame.h"
#include "platform/files.h"
#include "platform/line_input.h"
#include "shell/menus.h"

namespace kelvor {

namespace {

constexpr int kFileRow = 18;
constexpr int kFileColumn = 15;
constexpr int kFileHintRow = kFileRow + 1;
constexpr int kNumberRow = 22;
constexpr int kNumberColumn = 35;
constexpr int kYearDigits = 4;
constexpr int kMarginDigits = 2;

struct EventChoice {
  EventType type;
  bool livingOnly;
};

// Items A to F of the Event Selection menu, in order.
constexpr EventChoice kEventChoices[] = {
    {EventType::Birthdays, false}, {EventType::Birthdays, true}, {EventType::Marriages, false},
    {EventType::Marriages, true},  {EventType::Deaths, false},   {EventType::Burials, false},
};

void applyEventChoice(Context& context, int choice) {
  if (choice < 1 || choice > static_cast<int>(std::size(kEventChoices))) return;
  RunSettings& s = context.settings();
  const EventChoice& chosen = kEventChoices[choice - 1];
  s.eventType = chosen.type;
  s.livingOnly = chosen.livingOnly;
  // Marriages have no ID numbers of their own.
  if (s.eventType == EventType::Marriages && s.identifierOption == IdentifierOption::IdNumber) {
    s.identifierOption = IdentifierOption::RinMrin;
  }
  context.state.reportTitle = eventsMenuList()[static_cast<size_t>(choice)];
}

// A number as the Modifiers Menu shows it: signed decimal with a blank in
// front of values of 0 and more.
std::string numberText(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "% d", value);
  return text;
}

const char* identifierWord(IdentifierOption option) {
  switch (option) {
    case IdentifierOption::IdNumber:
      return "ID #";
    case IdentifierOption::None:
      return "None";
    case IdentifierOption::RinMrin:
      break;
  }
  return "RIN ";
}

void toggleScope(RunSettings& s, FamilyScope scope) {
  s.familyScope = s.familyScope == scope ? FamilyScope::All : scope;
}

int16_t askNumber(Context& context, int width) {
  context.screen().moveCursor(kNumberRow, kNumberColumn);
  return numberFieldValue(readNumberField(context, width));
}

void identifierSelectionScreen(Context& context) {
  drawScreenFrame(context);
  applyIdentifierChoice(context, MenuSelector(context.console, identifierMenuList()));
}

void applyModifierChoice(Context& context, int choice) {
  RunSettings& s = context.settings();
  switch (choice) {
    case 1:
      s.onlyBefore = askNumber(context, kYearDigits);
      break;
    case 2:
      s.onlyAfter = askNumber(context, kYearDigits);
      break;
    case 3:
      // A marriage line names both spouses; a married surname is for women
      // in lists of individuals only.
      s.marriedNames = s.eventType == EventType::Marriages ? false : !s.marriedNames;
      break;
    case 4:
      s.showDivorced = !s.showDivorced;
      break;
    case 5:
      s.createIndex = !s.createIndex;
      break;
    case 6:
      identifierSelectionScreen(context);
      break;
    case 7:
      toggleScope(s, FamilyScope::AncestorsOnly);
      break;
    case 8:
      toggleScope(s, FamilyScope::DescendantsOnly);
      break;
    case 9:
      s.includeSpouses = !s.includeSpouses;
      break;
    case 10:
      s.leftMargin = askNumber(context, kMarginDigits);
      break;
    default:
      break;
  }
}

// Shows the overwrite question for state.outputFileName at row 18 and waits
// for one key; true for "Y" or "y". A long name wraps onto the next rows,
// which are blanked with row 18 afterwards. Leaves the normal colours.
bool overwriteAccepted(Context& context) {
  Screen& screen = context.screen();
  ColorPair normal = context.settings().normalColors;
  screen.setColors(normal);
  screen.writeAt(kFileRow, kFileColumn,
                 context.state.outputFileName + " already exists.  Overwrite it? (Y/N) ");
  int lastRow = screen.cursorRow();
  KeyCode key = context.waitKey();
  screen.setColors(normal);
  for (int row = kFileRow; row <= lastRow; ++row) screen.blank(row, 1, kScreenCols);
  return key == 'Y' || key == 'y';
}

bool askFileFor(Context& context, PrintOption option) {
  context.settings().printOption = option;
  return askOutputFileName(context);
}

}  // namespace

void EventSelectionScreen(Context& context) {
  drawScreenFrame(context);
  applyEventChoice(context, MenuSelector(context.console, eventsMenuList()));
}

void PrintOptionsScreen(Context& context) {
  while (true) {
    drawScreenFrame(context);
    if (!applyPrintChoice(context, MenuSelector(context.console, printMenuList()))) return;
  }
}

void ModifiersScreen(Context& context) {
  while (true) {
    drawScreenFrame(context);
    int choice = MenuSelector(context.console, modifiersMenuList(context.settings()));
    if (choice == 0) return;
    applyModifierChoice(context, choice);
  }
}

MenuList modifiersMenuList(const RunSettings& s) {
  return MenuList{
      "Modifiers Menu",
      "Only before:" + numberText(s.onlyBefore),
      "Only after: " + numberText(s.onlyAfter),
      std::string("Females displayed w/married name: ") + yesNoWord(s.marriedNames),
      std::string("Display marriages w/divorce: ") + yesNoWord(s.showDivorced),
      std::string("Create index: ") + yesNoWord(s.createIndex),
      std::string("Display RIN/MRINs, ID #s, or None: ") + identifierWord(s.identifierOption),
      s.familyScope == FamilyScope::AncestorsOnly ? "Ancestors only: Yes" : "Ancestors only:  No",
      s.familyScope == FamilyScope::DescendantsOnly ? "Descendants only: Yes"
                                                    : "Descendants only:  No",
      std::string("Spouses included with descendants: ") + yesNoWord(s.includeSpouses),
      "Left margin (in characters):" + numberText(s.leftMargin),
      "Return to Main Menu",
  };
}

bool applyPrintChoice(Context& context, int choice) {
  RunSettings& s = context.settings();
  switch (choice) {
    case 1:
      s.printOption = PrintOption::Screen;
      return false;
    case 2:
    case 3:
      s.printOption = PrintOption::Printer;
      s.compressedPrint = choice == 3;
      return false;
    case 4:
      return askFileFor(context, PrintOption::PlainFile);
    case 5:
      return askFileFor(context, PrintOption::CommaQuoteFile);
    case 6:
      return askFileFor(context, PrintOption::CalendarFile);
    default:
      return false;
  }
}

void applyIdentifierChoice(Context& context, int choice) {
  RunSettings& s = context.settings();
  switch (choice) {
    case 1:
      s.identifierOption = IdentifierOption::RinMrin;
      break;
    case 2:
      // Only individuals have ID numbers.
      if (s.eventType == EventType::Birthdays) {
        s.identifierOption = IdentifierOption::IdNumber;
      } else {
        context.console.sound.bell();
      }
      break;
    case 3:
      s.identifierOption = IdentifierOption::None;
      break;
    default:
      break;
  }
}

std::string readNumberField(Context& context, int width) {
  Screen& screen = context.screen();
  const int row = screen.cursorRow();
  const int col = screen.cursorCol();
  const size_t w = static_cast<size_t>(std::max(width, 0));
  screen.setColors(kBannerColors);
  screen.blank(row, col, width);
  screen.moveCursor(row, col);
  std::string text;
  while (text.size() < w) {
    KeyCode key = context.waitKey();
    if (key == keys::kEnter) break;
    if (key >= '0' && key <= '9') {
      text.push_back(static_cast<char>(key));
      screen.writeAt(row, col, text);
    } else if (key == keys::kBackspace && !text.empty()) {
      text.pop_back();
      screen.blank(row, col, width);
      screen.writeAt(row, col, text);
    } else {
      context.console.sound.bell();
    }
  }
  if (!text.empty() && text.size() < w) text.insert(0, w - text.size(), ' ');
  screen.setColors(context.settings().normalColors);
  screen.blank(row, col, width);
  return text;
}

int16_t numberFieldValue(const std::string& text) {
  int value = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') value = std::min(value * 10 + (c - '0'), 32767);
  }
  return static_cast<int16_t>(value);
}

bool askOutputFileName(Context& context) {
  Screen& screen = context.screen();
  ProgramState& state = context.state;
  screen.setColors(context.settings().normalColors);
  std::string typed;
  while (true) {
    screen.moveCursor(kFileRow, kFileColumn);
    typed = readLine(context.console, "Location and name of file: ");
    screen.blank(kFileRow, 1, kScreenCols);
    screen.blank(kFileHintRow, 1, kScreenCols);
    if (!typed.empty()) break;
    // No file can be made of an empty name: say so now, not after the run.
    context.console.sound.bell();
    screen.writeAt(kFileHintRow, kFileColumn, kFileNameNeeded);
  }
  state.outputFileName = expandHome(typed);
  state.outputFileRefused = fileExists(state.outputFileName) && !overwriteAccepted(context);
  return state.outputFileRefused;
}

bool confirmOutputFile(Context& context) {
  ProgramState& state = context.state;
  if (state.outputFileRefused && fileExists(state.outputFileName)) {
    ColorPair callerColors = context.screen().colors();
    bool accepted = overwriteAccepted(context);
    context.screen().setColors(callerColors);
    if (!accepted) return false;
  }
  state.outputFileRefused = false;
  return true;
}

}  // namespace kelvor
