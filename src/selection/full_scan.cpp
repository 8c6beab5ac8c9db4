/*
 * Runs the individual and the marriage scans alike through the callbacks in FullScan. The chain
 * walk leaves -1 in run.recordFlags, and the test loop relies on those marks to pass over deleted
 * records.
 */
#include "selection/full_scan.h"

#include "paf/paf_files.h"

namespace kelvor {

int32_t markDeletedChain(RunContext& context, RunState& run, const FullScan& scan) {
  int32_t remaining = run.scannedCount;
  int32_t link = run.deletedHead;
  // With 10 records and a chain 4, 7, 4, the walk marks 4 and 7 and stops on meeting 4 again, with
  // 8 remaining.
  while (linkInRange(link, run.scannedCount) && run.recordFlags[link] != -1) {
    if (!takeStep(run)) break;
    run.recordFlags[link] = -1;
    link = scan.nextDeleted(run, link);
    --remaining;
    context.tell().count(remaining);
  }
  return remaining;
}

void runFullScan(RunContext& context, RunState& run, const FullScan& scan) {
  RunProgress& progress = context.tell();
  progress.stage(scan.finding);
  progress.count(run.scannedCount);
  markDeletedChain(context, run, scan);
  // A walk cut short can leave deleted records unmarked, and the loop below would test them.
  if (run.endedWithEsc) return;

  progress.stage(scan.checking);
  for (int32_t record = 1; record <= run.scannedCount && takeStep(run); ++record) {
    progress.step(record, run.scannedCount);
    if (run.recordFlags[record] > -1) scan.test(context, run, record);
  }
}

}  // namespace kelvor
