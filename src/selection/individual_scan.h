// The selection of a birthday, death or burial run: every individual of
// INDIV2.DAT, or the ancestors or the descendants of a starting individual
// the user chooses.
#pragma once

#include "core/run_context.h"
#include "run/run_state.h"
#include "selection/start_chooser.h"

namespace kelvor {

// Appends the entries of the qualifying individuals to TEMP.FIL. Returns
// false when `chooseStart` gave no starting individual (the run ends there),
// true otherwise.
// REQUIRES: the run's files open and its flags and counters prepared.
bool selectIndividualEvents(RunContext& context, RunState& run, const StartChooser& chooseStart);

}  // namespace kelvor
