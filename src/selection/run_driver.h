// The run driver: "Execution" of the main menu. Scans the database for the
// chosen events, sorts them by date key into TEMP.DAT and hands over to the
// output phase.
#pragma once

#include "core/run_context.h"
#include "platform/status.h"
#include "run/run_state.h"
#include "selection/start_chooser.h"

namespace kelvor {

// The selection phase of a run, up to the complete TEMP.DAT; it tells the
// scan's progress to context.tell() and draws nothing itself. Ok: TEMP.DAT is
// complete and open in run.workFile with eventCount >= 1, the PAF files
// stay open, TEMP.FIL is deleted and run.array holds the sort array
// for the output phase to release. Otherwise the run's files are closed,
// TEMP.FIL and TEMP.DAT are gone, no record array is held, the screen is
// and the Status is one of
//   InvalidArgument  no database chosen yet (nothing was opened),
//   Busy             no safe place for the work files (another program runs
//                    in the data directory, or it cannot be locked),
//   IOError          a file of the run failed (its words name the file),
//   Cancelled        no starting individual chosen (kNoStartMessage),
//   Stopped          the scan or walk ended with Esc (kEndedWithEscMessage),
//   NothingFound     no event qualified,
//   ArrayFailed      the sort array could not be created,
//   SortFailed       it could not be sorted (both end the program).
// `chooseStart` is called only for ancestor and descendant runs.
Status selectAndSort(RunContext& context, RunState& run, const StartChooser& chooseStart);

}  // namespace kelvor
