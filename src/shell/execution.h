// "Execution" of the main menu: the selection of the run, with the starting
// individual asked on the search screens, then the output phase and the
// Run Again Options when there is something to show.
#pragma once

#include "core/program_state.h"
#include "selection/start_chooser.h"

namespace kelvor {

void runSelection(Context& context);
// The same with the starting individual chosen by `chooseStart`.
void runSelection(Context& context, const StartChooser& chooseStart);

}  // namespace kelvor
