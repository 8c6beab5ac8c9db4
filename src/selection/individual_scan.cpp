/*
 * Picks how a run over individuals finds its people: a full scan, or a walk from one starting
 * person. Either way each candidate ends up in testIndividualEvent, which does the appending.
 */
#include "selection/individual_scan.h"

#include "selection/full_scan.h"
#include "selection/individual_event.h"
#include "selection/individual_walks.h"
#include "selection/walk_count.h"

namespace kelvor {

namespace {

// In a deleted individual the surname link holds the next deleted RIN.
int32_t nextDeletedIndividual(RunState& run, int32_t rin) {
  // Deleted records are read into the same buffer the tests use, so nothing in run.individual
  // survives a step of the chain.
  readIndividual(run.indivFile, rin, run.individual);
  return run.individual.surnameLink;
}

const FullScan kIndividualScan{RunStage::FindingIndividuals, RunStage::CheckingIndividuals,
                               nextDeletedIndividual, testIndividualEvent};

}  // namespace

bool selectIndividualEvents(RunContext& context, RunState& run, const StartChooser& chooseStart) {
  context.tell().stage(RunStage::SelectingIndividuals);
  FamilyScope scope = context.settings().familyScope;
  // Any scope other than these two gets the full scan, and chooseStart is then not called.
  if (scope != FamilyScope::AncestorsOnly && scope != FamilyScope::DescendantsOnly) {
    runFullScan(context, run, kIndividualScan);
    return true;
  }
  run.startRin = chooseStart(context, run);
  // Record numbers start at 1, so 0 is free to mean that no one was chosen.
  if (run.startRin == 0) return false;
  if (scope == FamilyScope::AncestorsOnly) {
    context.tell().stage(RunStage::FindingAncestors);
    walkAncestors(context, run, run.startRin);
  } else {
    context.tell().stage(RunStage::FindingDescendants);
    walkDescendants(context, run, run.startRin);
  }
  // True does not promise any entries; selectAndSort checks run.eventCount afterwards.
  return true;
}

}  // namespace kelvor
