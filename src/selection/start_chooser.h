// How an ancestor or descendant run gets its starting individual. The
// selection never asks for it itself: the full-screen program passes the
// search screens, a batch run the RIN of its command line.
#pragma once

#include <cstdint>
#include <functional>

#include "core/run_context.h"
#include "run/run_state.h"

namespace kelvor {

// Called once the run's files are open (run.indivFile and the headers are
// ready). Returns a RIN from 1 to the INDIV2.DAT recordCount, or 0 when none
// was chosen and the run ends there.
using StartChooser = std::function<int32_t(RunContext&, RunState&)>;

// The starting individual given in advance: `rin` when it lies within the
// INDIV2.DAT recordCount, otherwise 0.
StartChooser presetStart(int32_t rin);

}  // namespace kelvor
