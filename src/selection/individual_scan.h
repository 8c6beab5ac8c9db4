// The selection of a birthday, death or burial run: every individual of
// INDIV2.DAT, or the ancestors or the descendants of a starting individual
// the user chooses.
#pragma once

#include "selection/run_state.h"
#include "shell/program_state.h"

namespace kelvor {

// Appends the entries of the qualifying individuals to TEMP.FIL. Returns
// false when the user did not choose a starting individual (the run ends
// there), true otherwise.
// REQUIRES: the run's files open and its flags and counters prepared.
bool selectIndividualEvents(Context& context, RunState& run);

}  // namespace kelvor
