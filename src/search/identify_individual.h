// The choice of the starting individual of an ancestor or descendant run:
// by a RIN the user knows and confirms, or through the Individual Search
// form.
#pragma once

#include <cstdint>

#include "core/program_state.h"
#include "run/run_state.h"

namespace kelvor {

// Shows the "Identify Starting Individual" menu until the user has chosen
// and confirmed an individual or goes back. Returns the chosen RIN (1 to
// the INDIV2.DAT recordCount), or 0 for "Return to Main Menu". A typed RIN
// outside that range is refused with a message; a RIN that names a deleted
// record is shown like any other. run.indivFile is open; run.individual
// holds the last record read.
int32_t identifyStartingIndividual(Context& context, RunState& run);

}  // namespace kelvor
