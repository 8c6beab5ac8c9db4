#include "shell/settings_screens.h"

namespace kelvor {

void EventSelectionScreen(Context&) {}
void PrintOptionsScreen(Context&) {}
void ModifiersScreen(Context&) {}
bool applyPrintChoice(Context&, int) { return false; }
void applyIdentifierChoice(Context&, int) {}
std::string readNumberField(Context&, int) { return {}; }
bool askOutputFileName(Context&) { return false; }

}  // namespace kelvor
