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

namespace {

// The lists of the full-screen program are those of the menus, which take
// no christening: the run selects without them, and a calendar output
// whose settings take them selects its events again
// (gatherCalendarKinds).
Status selectWithoutChristenings(RunContext& context, RunState& run,
                                 const StartChooser& chooseStart) {
  bool& christenings = context.settings().christenings;
  struct Restore {
    bool& setting;
    bool value;
    ~Restore() { setting = value; }
  } restore{christenings, christenings};
  christenings = false;
  return selectAndSort(context, run, chooseStart);
}

}  // namespace

void runSelection(Context& context, const StartChooser& chooseStart) {
  RunState run;
  ScreenRun screenRun(context);
  const Status selected = selectWithoutChristenings(screenRun.context(), run, chooseStart);
  if (selected) {
    runOutput(context, run);
  } else {
    showSelectionFailure(context, selected);
  }
}

}  // namespace kelvor
