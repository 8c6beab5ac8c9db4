// The choice of the starting individual of an ancestor or descendant run.
#pragma once

#include <cstdint>

#include "selection/run_state.h"
#include "shell/program_state.h"

namespace kelvor {

// Returns the chosen RIN (1 to the INDIV2.DAT recordCount), or 0 when the
// user went back to the main menu. run.indivFile is open.
int32_t identifyStartingIndividual(Context& context, RunState& run);

}  // namespace kelvor
