// The family walks of birthday, death and burial runs limited to the
// ancestors or the descendants of a starting individual.
//
// Both are depth first, in the order of the classic recursive walk, on the
// explicit stack of selection/family_walk.h.
#pragma once

#include <cstdint>

#include "core/run_context.h"
#include "run/run_state.h"

namespace kelvor {

// The individual, then the father's whole line, then the mother's. Every
// individual is counted, marked and tested once, however often it is
// reached (pedigree collapse).
void walkAncestors(RunContext& context, RunState& run, int32_t rin);

// The individual, then marriage by marriage (along the chain of its own
// sex) the spouse, when spouses are included, and the children in sibling
// order with their descendants. A deleted individual ends its branch; one
// whose sex is neither "M" nor "F" is followed into its first marriage
// only. Spouses are tested each time a marriage is met and never marked.
// Damaged marriage and sibling chains take at most as many steps as their
// file has records.
void walkDescendants(RunContext& context, RunState& run, int32_t rin);

}  // namespace kelvor
