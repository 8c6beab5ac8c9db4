// The run driver: "Execution" of the main menu. Scans the database for the
// chosen events, sorts them by date key into TEMP.DAT and hands over to the
// output phase.
#pragma once

#include "shell/program_state.h"

namespace kelvor {

void runSelection(Context& context);

}  // namespace kelvor
