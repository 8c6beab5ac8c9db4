#include "shell/execution.h"

#include "run/run_state.h"
#include "search/identify_individual.h"
#include "selection/run_driver.h"
#include "shell/run_output.h"

namespace kelvor {

void runSelection(Context& context) { runSelection(context, identifyStartingIndividual); }

void runSelection(Context& context, const StartChooser& chooseStart) {
  RunState run;
  if (selectAndSort(context, run, chooseStart) == SelectionOutcome::Ready) runOutput(context, run);
}

}  // namespace kelvor
