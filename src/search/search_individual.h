// The Individual Search form: the user fills in any of its 26 fields and
// presses F1; the individuals whose records agree with every filled-in field
// are offered one at a time in RIN order.
#pragma once

#include <cstdint>

#include "core/program_state.h"
#include "run/run_state.h"

namespace kelvor {

// Runs the form from empty texts. Returns the RIN the user accepted, 0 when
// the search went through every record without an accepted match, or -1
// when the user quit the form (F2, then Y) or declined to go on after
// rejecting a match. run.indivFile is open; run.individual holds the last
// record read. Names and places are looked up in NAME2.DAT of the data
// directory; one typed there in vain is reported and its field is edited
// again. The walk covers RIN 1 to the INDIV2.DAT recordCount, but never
// past the records the file holds.
int32_t searchIndividual(Context& context, RunState& run);

}  // namespace kelvor
