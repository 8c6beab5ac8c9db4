// The output phase of a run: report lines from TEMP.DAT to the screen
// viewer, the printer or a file, the name index, and the run-again options.
#pragma once

#include "selection/run_state.h"
#include "shell/program_state.h"

namespace kelvor {

// Entered with TEMP.DAT complete and open in run.workFile, the PAF files
// open and run.sortHandle holding the sort array. Returns when the user
// goes back to the main menu (TEMP.DAT closed and deleted, PAF files
// closed); ends the program through exitProgram on "Return to System".
void runOutput(Context& context, RunState& run);

}  // namespace kelvor
