// The selection of a marriage run over every marriage of MARR2.DAT.
#pragma once

#include "core/run_context.h"
#include "run/run_state.h"

namespace kelvor {

// Appends the entries of the qualifying marriages to TEMP.FIL; marriages
// on the deleted chain are never tested.
// REQUIRES: the run's files open, its flags sized from MARR2.DAT, and a
// fresh screen.
void selectAllMarriages(RunContext& context, RunState& run);

}  // namespace kelvor
