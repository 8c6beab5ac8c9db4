// The family walks of marriage runs limited to the ancestors or the
// descendants of a starting individual.
//
// Both are depth first, in the order of the classic recursive walk, on the
// explicit stack of selection/family_walk.h. Marriages are marked when
// met; individuals are not.
#pragma once

#include <cstdint>

#include "core/run_context.h"
#include "run/run_state.h"

namespace kelvor {

// The parents' marriage of the individual, then the marriages on the
// father's side, then those on the mother's side. The individual's own
// marriages are not part of it. A couple reached twice is listed once; a
// deleted marriage ends its branch.
void walkAncestorMarriages(RunContext& context, RunState& run, int32_t rin);

// The individual's marriages along the chain of its own sex (only the
// first one when the sex is neither "M" nor "F"), each followed by the
// marriages of its children in sibling order. A marriage already met, or a
// deleted one, ends the walk of the chain it is in. Damaged sibling chains
// take at most as many steps as INDIV2.DAT has records.
void walkDescendantMarriages(RunContext& context, RunState& run, int32_t rin);

}  // namespace kelvor
