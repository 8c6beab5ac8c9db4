// The second half of the selection: the entries of TEMP.FIL are put in
// date-key order through a record array of 12-byte sort elements and
// copied in that order to TEMP.DAT, with the married surnames filled in.
#pragma once

#include "core/run_context.h"
#include "run/run_files.h"
#include "run/run_state.h"
#include "run/work_file.h"

namespace kelvor {

// Creates the sort array (expanded memory first, then conventional) and
// keeps its handle in run.array, stores one element per entry, sorts
// them by date key and writes TEMP.DAT into `sorted`, flushed.
//
// REQUIRES: run.eventCount >= 1 entries in run.workFile (TEMP.FIL).
// A file that fails is named in the result; the caller then cleans up (the
// array in run.array, `sorted`, the run's files). An array that cannot
// be created (ArrayFailed) or sorted (SortFailed) removes TEMP.FIL and
// the rest of the run first: the program ends on either.
Status writeSortedEvents(RunContext& context, RunState& run, WorkFile& sorted);

}  // namespace kelvor
