/*
 * Chooses how a run reaches its individuals. Without an ancestor or descendant limit, runFullScan
 * goes through the file with kIndividualScan; otherwise a starting individual is asked for and a
 * walk begins there. Both routes end in testIndividualEvent and share the buffer and flags in run.
 */
#include "selection/individual_scan.h"

#include "core/screen_frame.h"
#include "selection/full_scan.h"
#include "selection/individual_event.h"
#include "selection/individual_walks.h"
#include "selection/walk_screen.h"

namespace kelvor {

namespace {

// In a deleted individual the surname link holds the next deleted RIN.
int32_t nextDeletedIndividual(RunState& run, int32_t rin) {
  readIndividual(run.indivFile, rin, run.individual);
  return run.individual.surnameLink;
}

const FullScan kIndividualScan{"Finding individuals......", "Checking Individuals", 30,
                               nextDeletedIndividual, testIndividualEvent};

}  // namespace

bool selectIndividualEvents(Context& context, RunState& run, const StartChooser& chooseStart) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().normalColors);
  screen.clear();
  drawBanner(context);
  FamilyScope scope = context.settings().familyScope;
  if (scope != FamilyScope::AncestorsOnly && scope != FamilyScope::DescendantsOnly) {
    runFullScan(context, run, kIndividualScan);
    return true;
  }
  run.startRin = chooseStart(context, run);
  // 0 stands for no choice, so nothing is walked and the caller ends the run.
  if (run.startRin == 0) return false;
  if (scope == FamilyScope::AncestorsOnly) {
    prepareWalkScreen(context, kFindingAncestors);
    walkAncestors(context, run, run.startRin);
  } else {
    prepareWalkScreen(context, kFindingDescendants);
    walkDescendants(context, run, run.startRin);
  }
  // Also true after an early stop; selectAndSort checks run.endedWithEsc and run.workFileFailed
  // afterwards.
  return true;
}

}  // namespace kelvor
