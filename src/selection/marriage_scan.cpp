#include "selection/marriage_scan.h"

#include "selection/full_scan.h"
#include "selection/marriage_event.h"

namespace kelvor {

namespace {

// In a deleted marriage the husband link holds the next deleted MRIN.
int32_t nextDeletedMarriage(RunState& run, int32_t mrin) {
  readMarriage(run.marrFile, mrin, run.marriage);
  return run.marriage.husbandLink;
}

const FullScan kMarriageScan{RunStage::FindingMarriages, RunStage::CheckingMarriages,
                             nextDeletedMarriage, testMarriageEvent};

}  // namespace

void selectAllMarriages(RunContext& context, RunState& run) {
  runFullScan(context, run, kMarriageScan);
}

}  // namespace kelvor
