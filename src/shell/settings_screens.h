// The Event Selection, Print Options and Modifiers screens, and the small
// input routines they share with the run-again options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/destinations.h"
#include "core/menu.h"
#include "core/program_state.h"

namespace kelvor {

// Each screen is entered from the main menu and returns to it.
void EventSelectionScreen(Context& context);
// Shown again after the user refused to replace an existing output file,
// or left the file question with Esc. Item G opens the Calendar Files
// menu; a calendar file and the upcoming list show their settings
// (CalendarSettingsScreen) before the file question.
void PrintOptionsScreen(Context& context);
// Repeated, with its items rebuilt from the current settings, until "0".
void ModifiersScreen(Context& context);

enum class ModifierChoice {
  OnlyBefore,
  OnlyAfter,
  MarriedNames,
  ShowDivorced,
  CreateIndex,
  Identifier,
  AncestorsOnly,
  DescendantsOnly,
  IncludeSpouses,
  LeftMargin,
  ReturnToMainMenu
};

// The Modifiers Menu with items A to J built from the settings.
Menu<ModifierChoice> modifiersMenu(const RunSettings& settings);

// Applies the destination chosen in the Print Options menu (nullptr for
// "0": nothing changes), after its calendar settings when it has any. A
// destination written to a file asks for the file name (askOutputFile)
// and returns true when the Print Options are to be shown again: the user
// refused to replace an existing file, or left the question with Esc,
// which puts the destination and the file name back as they were.
// Otherwise false.
bool applyPrintChoice(Context& context, const Destination* chosen);

// Applies the option chosen in the Identifier Selection menu (none for
// "0"); "ID #" is accepted for birthdays only, otherwise the bell sounds
// and the choice stays as it was.
void applyIdentifierChoice(Context& context, std::optional<IdentifierOption> chosen);

// A digits-only field of `width` digits at the cursor, shown as a red bar
// (banner colours) while it is read. Ends on Enter, or by itself when the
// last digit is typed; Backspace drops the last digit; every other key,
// and Backspace on an empty field, sounds the bell. Returns the digits
// right-aligned to `width` with blanks, or empty; the bar is blanked in the
// normal colours before returning.
std::string readNumberField(Context& context, int width);

// The value of a number field's text; blanks are skipped, an empty text
// gives 0. The fields are at most 4 digits, so the value fits 16 bits.
int16_t numberFieldValue(const std::string& text);

// Shown on the row under the file question when the answer was empty.
inline constexpr const char* kFileNameNeeded =
    "A file name is needed: type one, then Enter; or Esc to go back.";

enum class FileAnswer {
  Accepted,  // a new file, or one the user agreed to replace
  Refused,   // the user refused to replace the existing file
  Left,      // Esc: no name was taken
};

// Asks "Location and name of file: " at column 15 of row 21
// (fileQuestionRow), into state.outputFileName, a leading "~/" meaning the
// home directory. An empty answer is refused on the spot with
// kFileNameNeeded on the next row, and the question is asked again. Esc
// leaves the question with the name unchanged. When the file exists, asks
// whether to overwrite it: "Y" or "y" accepts, any other key refuses, and
// state.outputFileRefused is set to the answer.
FileAnswer askOutputFile(Context& context);

// The same; true when the user refused to replace the file.
bool askOutputFileName(Context& context);

// Called by the output phase before each output pass to a file. A file whose
// replacement the user refused is never written: when outputFileRefused is
// set and the file exists, asks the overwrite question again at row 18.
// Returns false when the user refuses again (nothing may be written);
// true when the file may be written, which clears outputFileRefused.
bool confirmOutputFile(Context& context);

}  // namespace kelvor
