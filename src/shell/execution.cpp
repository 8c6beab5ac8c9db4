#include "shell/execution.h"

#include "core/screen_progress.h"
#include "search/identify_individual.h"
#include "selection/run_driver.h"
#include "shell/run_output.h"
#include "shell/run_screens.h"

namespace kelvor {

void runSelection(Context& context) {
  runSelection(context, [&context](RunContext&, RunState& run) {
    return identifyStartingIndividual(context, run);
  });
}

void runSelection(Context& context, const StartChooser& chooseStart) {
  RunState run;
  ScreenRun screenRun(context);
  const Status selected = selectAndSort(screenRun.context(), run, chooseStart);
  if (selected) {
    runOutput(context, run);
  } else {
    showSelectionFailure(context, selected);
  }
}

}  // namespace kelvor
