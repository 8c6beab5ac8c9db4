/*
 * Selects and sorts the events of one run, then hands the run to the output phase, or shows why
 * the selection failed.
 */
#include "shell/execution.h"

#include "run/run_messages.h"
#include "run/run_state.h"
#include "search/identify_individual.h"
#include "selection/run_driver.h"
#include "shell/run_output.h"

namespace kelvor {

void runSelection(Context& context) { runSelection(context, identifyStartingIndividual); }

void runSelection(Context& context, const StartChooser& chooseStart) {
  RunState run;
  const Status selected = selectAndSort(context, run, chooseStart);
  if (selected) {
    // runOutput ends the run on both of its ways out, so no endRun follows here.
    runOutput(context, run);
  } else {
    showSelectionFailure(context, selected);
  }
}

}  // namespace kelvor
