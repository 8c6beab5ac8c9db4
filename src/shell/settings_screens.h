// The Event Selection, Print Options and Modifiers screens, and the two
// small input routines they share with the run-again options.
#pragma once

#include <string>

#include "shell/program_state.h"

namespace kelvor {

void EventSelectionScreen(Context& context);
void PrintOptionsScreen(Context& context);
void ModifiersScreen(Context& context);

// Applies the number chosen in the Print Options menu; for the file options
// asks for the file name and returns true when the user refused to replace
// an existing file.
bool applyPrintChoice(Context& context, int choice);

// Applies the number chosen in the Identifier Selection menu; "ID #" is
// accepted for birthdays only, otherwise the bell sounds.
void applyIdentifierChoice(Context& context, int choice);

// Digits-only field of `width` digits at the cursor, shown as a red bar.
std::string readNumberField(Context& context, int width);

// Asks "Location and name of file: " at row 18; returns true when the user
// refused to overwrite an existing file.
bool askOutputFileName(Context& context);

}  // namespace kelvor
