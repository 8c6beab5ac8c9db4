// The output phase of a run: report lines from TEMP.DAT to the screen
// viewer, the printer or a file, the name index, and the run-again options.
#pragma once

#include <string>

#include "core/program_state.h"
#include "report/output_pass.h"
#include "run/run_files.h"
#include "run/run_state.h"

namespace kelvor {

// Entered with TEMP.DAT complete and open in run.workFile, the PAF files
// open and run.array holding the sort array. Runs the first output
// pass, then the RunAgainScreen. Returns when the user goes back to the
// main menu (TEMP.DAT closed and deleted, PAF files closed, the last record
// array freed); ends the program through exitProgram on "Return to System".
void runOutput(Context& context, RunState& run);
void runOutput(Context& context, RunState& run, const OutputDevices& devices);

// One output pass with the settings in force, as the run-again options run
// it: a file whose replacement the user refused is asked about again
// first, and a refusal writes nothing. A failed pass is shown in words and
// waits for a key. Ends on a cleared screen with the banner. Returns the
// word that tells what a delivered pass wrote where ("468 events written
// to /home/ann/birthdays.pdf"), empty when it wrote nothing to a file or
// a printer.
std::string outputPassWithChecks(Context& context, RunState& run, const OutputDevices& devices);

// The "Run Again Options" menu, repeated until the user leaves it. `word`
// (that of the pass before) is shown from row 23 under the menu until the
// next key.
void RunAgainScreen(Context& context, RunState& run, const OutputDevices& devices,
                    std::string word = {});

}  // namespace kelvor
