// The screen of a family walk: a fresh screen with "Finding ancestors......"
// or "Finding descendants......" at row 15, column 10, and the count of the
// individuals or marriages visited at row 15, column 33.
#pragma once

#include "core/program_state.h"
#include "run/run_state.h"

namespace kelvor {

inline constexpr const char* kFindingAncestors = "Finding ancestors......";
inline constexpr const char* kFindingDescendants = "Finding descendants......";

// Clears the screen in the normal colours, draws the banner and shows the
// heading at row 15, column 10; the cursor goes to the next row.
void prepareWalkScreen(Context& context, const char* heading);

// Adds one visit and shows the count. The count stays at 32767 beyond that
// (more than a PAF database can hold).
void countWalkVisit(Context& context, RunState& run);

}  // namespace kelvor
