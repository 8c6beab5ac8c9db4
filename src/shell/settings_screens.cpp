/*
 * Changes the run settings and the output file name by menu choices, typed numbers and yes-or-no
 * questions. A screen draws its frame, gets a value from MenuSelector and passes it to an apply
 * function, which keeps the rules between the settings. The file questions share outputFileName
 * and outputFileRefused: askOutputFile sets both when a destination is chosen, and
 * confirmOutputFile reads them before an output pass to ask again about a refused file.
 */
#include "shell/settings_screens.h"

#include <algorithm>
#include <cstdio>

#include "core/screen_frame.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/line_input.h"
#include "shell/calendar_settings.h"
#include "shell/menus.h"

namespace kelvor {

namespace {

// The overwrite question of the output phase, on a screen without a menu.
constexpr int kConfirmRow = 18;
constexpr int kFileColumn = 15;
constexpr int kNumberRow = 22;
constexpr int kNumberColumn = 35;
// Four digits reach 9999 and two reach 99, so what these fields take fits an int16_t.
constexpr int kYearDigits = 4;
constexpr int kMarginDigits = 2;

void applyEventChoice(Context& context, const EventKind* chosen) {
  // The way out of the menu changes neither the kind nor the title.
  if (chosen == nullptr) return;
  RunSettings& s = context.settings();
  // The kind goes in first, because the test below has to see the new event type.
  applyEventKind(s, *chosen);
  // Marriages have no ID numbers of their own.
  if (s.eventType == EventType::Marriages && s.identifierOption == IdentifierOption::IdNumber) {
    s.identifierOption = IdentifierOption::RinMrin;
  }
  context.state.reportTitle = chosen->menuLabel;
}

// A number as the Modifiers Menu shows it: signed decimal with a blank in
// front of values of 0 and more.
std::string numberText(int value) {
  // The longest int, -2147483648, takes 11 characters and the closing null, so 16 are enough.
  char text[16];
  std::snprintf(text, sizeof text, "% d", value);
  return text;
}

// The three words are four characters wide each, so the menu line keeps its length when the option
// changes.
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

// One field holds the scope, so choosing one restriction switches the other off, and choosing the
// same one again gives All. From All, ancestors, descendants and descendants again lead to
// AncestorsOnly, DescendantsOnly and All.
void toggleScope(RunSettings& s, FamilyScope scope) {
  s.familyScope = s.familyScope == scope ? FamilyScope::All : scope;
}

// The field is read where the cursor stands, so the cursor is placed first. Enter on an empty
// field gives 0, which replaces the old value.
int16_t askNumber(Context& context, int width) {
  context.screen().moveCursor(kNumberRow, kNumberColumn);
  return numberFieldValue(readNumberField(context, width));
}

void identifierSelectionScreen(Context& context) {
  drawScreenFrame(context);
  applyIdentifierChoice(context, MenuSelector(context.console, identifierMenu()));
}

void applyModifierChoice(Context& context, ModifierChoice choice) {
  RunSettings& s = context.settings();
  switch (choice) {
    case ModifierChoice::OnlyBefore:
      s.onlyBefore = askNumber(context, kYearDigits);
      break;
    case ModifierChoice::OnlyAfter:
      s.onlyAfter = askNumber(context, kYearDigits);
      break;
    case ModifierChoice::MarriedNames:
      // A marriage line names both spouses; a married surname is for women
      // in lists of individuals only.
      s.marriedNames = s.eventType == EventType::Marriages ? false : !s.marriedNames;
      break;
    case ModifierChoice::ShowDivorced:
      s.showDivorced = !s.showDivorced;
      break;
    case ModifierChoice::CreateIndex:
      s.createIndex = !s.createIndex;
      break;
    case ModifierChoice::Identifier:
      identifierSelectionScreen(context);
      break;
    case ModifierChoice::AncestorsOnly:
      toggleScope(s, FamilyScope::AncestorsOnly);
      break;
    case ModifierChoice::DescendantsOnly:
      toggleScope(s, FamilyScope::DescendantsOnly);
      break;
    case ModifierChoice::IncludeSpouses:
      s.includeSpouses = !s.includeSpouses;
      break;
    case ModifierChoice::LeftMargin:
      s.leftMargin = askNumber(context, kMarginDigits);
      break;
    case ModifierChoice::ReturnToMainMenu:
      break;
  }
}

// Shows the overwrite question for state.outputFileName at `row` and waits
// for one key; true for "Y" or "y". A long name wraps onto the next rows,
// which are blanked with `row` afterwards. Leaves the normal colours.
bool overwriteAccepted(Context& context, int row) {
  Screen& screen = context.screen();
  ColorPair normal = context.settings().normalColors;
  screen.setColors(normal);
  screen.writeAt(
      row, kFileColumn,
      cp437FromUtf8(context.state.outputFileName) + " already exists.  Overwrite it? (Y/N) ");
  // Taken while the cursor still stands behind the question: if a long name wraps from row 18 to
  // 19, this is 19 and both rows are blanked below.
  int lastRow = screen.cursorRow();
  KeyCode key = context.waitKey();
  screen.setColors(normal);
  for (int r = row; r <= lastRow; ++r) screen.blank(r, 1, kScreenCols);
  // Any other key counts as a no.
  return key == 'Y' || key == 'y';
}

}  // namespace

void EventSelectionScreen(Context& context) {
  drawScreenFrame(context);
  applyEventChoice(context, MenuSelector(context.console, eventsMenu()));
}

void PrintOptionsScreen(Context& context) {
  while (true) {
    drawScreenFrame(context);
    const PrintChoice choice = MenuSelector(context.console, printMenu());
    const Destination* chosen = choice.destination;
    if (choice.calendarFiles) {
      drawScreenFrame(context);
      chosen = MenuSelector(context.console, calendarFilesMenu());
      // "0" of the Calendar Files goes back to the Print Options.
      if (chosen == nullptr) continue;
    }
    // True brings the menu up again, after a refused overwrite or a file question left with Esc.
    if (!applyPrintChoice(context, chosen)) return;
  }
}

void ModifiersScreen(Context& context) {
  while (true) {
    drawScreenFrame(context);
    ModifierChoice choice = MenuSelector(context.console, modifiersMenu(context.settings()));
    if (choice == ModifierChoice::ReturnToMainMenu) return;
    applyModifierChoice(context, choice);
  }
}

// Returned by value and built for each showing, since the labels hold the current settings. With
// onlyBefore at 1900 the first label is "Only before: 1900", its blank coming from numberText.
Menu<ModifierChoice> modifiersMenu(const RunSettings& s) {
  using M = ModifierChoice;
  return Menu<ModifierChoice>{
      "Modifiers Menu",
      {
          {"Only before:" + numberText(s.onlyBefore), M::OnlyBefore},
          {"Only after: " + numberText(s.onlyAfter), M::OnlyAfter},
          {std::string("Females displayed w/married name: ") + yesNoWord(s.marriedNames),
           M::MarriedNames},
          {std::string("Display marriages w/divorce: ") + yesNoWord(s.showDivorced),
           M::ShowDivorced},
          {std::string("Create index: ") + yesNoWord(s.createIndex), M::CreateIndex},
          {std::string("Display RIN/MRINs, ID #s, or None: ") + identifierWord(s.identifierOption),
           M::Identifier},
          {s.familyScope == FamilyScope::AncestorsOnly ? "Ancestors only: Yes"
                                                       : "Ancestors only:  No",
           M::AncestorsOnly},
          {s.familyScope == FamilyScope::DescendantsOnly ? "Descendants only: Yes"
                                                         : "Descendants only:  No",
           M::DescendantsOnly},
          {std::string("Spouses included with descendants: ") + yesNoWord(s.includeSpouses),
           M::IncludeSpouses},
          {"Left margin (in characters):" + numberText(s.leftMargin), M::LeftMargin},
      },
      {"Return to Main Menu", M::ReturnToMainMenu},
  };
}

bool applyPrintChoice(Context& context, const Destination* chosen) {
  if (chosen == nullptr) return false;
  // The file question goes below the settings menu, which stays shown.
  if (chosen->hasCalendarSettings()) CalendarSettingsScreen(context, *chosen);
  RunSettings& s = context.settings();
  // applyDestination runs before the file is asked for, so both old values are kept here and put
  // back when the user leaves the question.
  const PrintOption option = s.printOption;
  const bool compressed = s.compressedPrint;
  applyDestination(s, *chosen);
  if (!chosen->writesFile()) return false;
  switch (askOutputFile(context)) {
    case FileAnswer::Accepted:
      return false;
    case FileAnswer::Refused:
      // The new destination and name stay set, with outputFileRefused true. If the user then
      // leaves the menu, confirmOutputFile asks once more before the pass writes.
      return true;
    case FileAnswer::Left:
      break;
  }
  s.printOption = option;
  s.compressedPrint = compressed;
  return true;
}

void applyIdentifierChoice(Context& context, std::optional<IdentifierOption> chosen) {
  if (!chosen) return;
  RunSettings& s = context.settings();
  // Only individuals have ID numbers.
  if (*chosen == IdentifierOption::IdNumber && s.eventType != EventType::Birthdays) {
    // The old option stays in force, and the bell is the only sign of it.
    context.console.sound.bell();
    return;
  }
  s.identifierOption = *chosen;
}

// Takes digits at the cursor and ends on Enter or as soon as the field is full, so the fourth
// digit of a year needs no Enter. The field is blanked afterwards, and the number lives on only in
// the returned text.
std::string readNumberField(Context& context, int width) {
  Screen& screen = context.screen();
  const int row = screen.cursorRow();
  const int col = screen.cursorCol();
  // A negative width becomes 0 and ends the loop at once; cast directly, it would turn into a huge
  // count.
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
      // Writing the shorter text alone would leave the removed digit on the screen.
      screen.blank(row, col, width);
      screen.writeAt(row, col, text);
    } else {
      // Backspace in an empty field ends up here too.
      context.console.sound.bell();
    }
  }
  // A short number is set to the right: "85" in a field of four becomes "  85". An empty text
  // stays empty.
  if (!text.empty() && text.size() < w) text.insert(0, w - text.size(), ' ');
  screen.setColors(context.settings().normalColors);
  screen.blank(row, col, width);
  return text;
}

// Skips the blanks of the padding and gives 0 for an empty text. The cap is applied after each
// digit, so the product never passes 327679 and the cast is within range: "40000" goes through
// 4000 and ends as 32767.
int16_t numberFieldValue(const std::string& text) {
  int value = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') value = std::min(value * 10 + (c - '0'), 32767);
  }
  return static_cast<int16_t>(value);
}

// Repeats the question until a name is typed or Esc is hit. Esc leaves the stored name and the
// refusal flag as they were.
FileAnswer askOutputFile(Context& context) {
  Screen& screen = context.screen();
  ProgramState& state = context.state;
  screen.setColors(context.settings().normalColors);
  const int row = fileQuestionRow();
  std::string typed;
  while (true) {
    screen.moveCursor(row, kFileColumn);
    std::optional<std::string> answer =
        readLineUnlessEsc(context.console, "Location and name of file: ");
    // Clears the question with its answer, and the row below, where the hint about an empty name
    // may stand from the turn before.
    screen.blank(row, 1, kScreenCols);
    screen.blank(row + 1, 1, kScreenCols);
    if (!answer) return FileAnswer::Left;
    typed = *answer;
    if (!typed.empty()) break;
    // No file can be made of an empty name: say so now, not after the run.
    context.console.sound.bell();
    screen.writeAt(row + 1, kFileColumn, kFileNameNeeded);
  }
  // Typed as code page 437 letters, kept as the file system names it.
  state.outputFileName = expandHome(utf8FromCp437(typed));
  // The overwrite question comes only if the entry exists. The flag is set afresh for each name,
  // so a refusal of an earlier one does not carry over.
  state.outputFileRefused = entryExists(state.outputFileName) && !overwriteAccepted(context, row);
  return state.outputFileRefused ? FileAnswer::Refused : FileAnswer::Accepted;
}

// Esc gives false here, just like an accepted name; askOutputFile tells the two apart.
bool askOutputFileName(Context& context) { return askOutputFile(context) == FileAnswer::Refused; }

bool confirmOutputFile(Context& context) {
  ProgramState& state = context.state;
  // A file that is gone since the refusal needs no question. Another refusal keeps the flag set,
  // so the next pass asks again.
  if (state.outputFileRefused && entryExists(state.outputFileName)) {
    // The question leaves the normal colours behind, so the caller's are kept and put back.
    ColorPair callerColors = context.screen().colors();
    bool accepted = overwriteAccepted(context, kConfirmRow);
    context.screen().setColors(callerColors);
    if (!accepted) return false;
  }
  // After one yes, later passes write to the same name without asking.
  state.outputFileRefused = false;
  return true;
}

}  // namespace kelvor
