// The count of the individuals or marriages a family walk has visited,
// told as it grows.
#pragma once

#include <cstdint>
#include <limits>

#include "core/run_context.h"
#include "run/run_state.h"

namespace kelvor {

// Adds one visit and tells the count. The count stays at 32767 beyond that
// (more than a PAF database can hold).
inline void countWalkVisit(RunContext& context, RunState& run) {
  if (run.walkCount < std::numeric_limits<int16_t>::max()) ++run.walkCount;
  context.tell().count(run.walkCount);
}

}  // namespace kelvor
