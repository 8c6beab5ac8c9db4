// The run driver: "Execution" of the main menu. Scans the database for the
// chosen events, sorts them by date key into TEMP.DAT and hands over to the
// output phase.
#pragma once

#include "core/program_state.h"
#include "run/run_state.h"
#include "selection/start_chooser.h"

namespace kelvor {

enum class SelectionOutcome {
  Ready,            // TEMP.DAT complete and open in run.workFile, eventCount >= 1
  NoDataDirectory,  // refused: no database chosen yet; nothing was opened
  DirectoryBusy,    // refused: no safe place for the work files (another program
                    // runs in the data directory, or it cannot be locked)
  FileFailure,      // a file of the run failed; the user was told
  Cancelled,        // no starting individual chosen
  NoEvents,         // nothing qualified; the user was told
};

// The selection phase of a run, up to the complete TEMP.DAT. On every
// outcome but Ready the run's files are closed, TEMP.FIL and TEMP.DAT are
// gone, no record array is held, and the screen is cleared for the main
// menu. On Ready the PAF files stay open, TEMP.FIL is deleted and
// run.sortHandle holds the sort array for the output phase to release.
// Ends the program when the sort array cannot be created or sorted.
// `chooseStart` is called only for ancestor and descendant runs.
SelectionOutcome selectAndSort(Context& context, RunState& run, const StartChooser& chooseStart);

}  // namespace kelvor
