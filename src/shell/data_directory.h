// The Data Directory Selection screen, the validation of a candidate PAF
// directory and the recent-directory file KELVOR.CFG.
#pragma once

#include <string>
#include <vector>

#include "shell/program_state.h"

namespace kelvor {

// Shows the screen until the user validates a directory or chooses "0";
// returns to the main menu either way.
void DataDirectoryScreen(Context& context);

// Reads the recent directories from KELVOR.CFG (at most 8).
std::vector<std::string> loadRecentDirectories(Context& context);

// Validates state.dataDirectory. On success reads both headers, updates
// KELVOR.CFG and returns true; on failure shows the message, empties the
// directory and returns false (the caller then opens the screen).
bool validateDataDirectory(Context& context);

}  // namespace kelvor
