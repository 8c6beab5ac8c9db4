/*
 * Takes a file's records in two passes that share run.recordFlags: the deleted chain sets flags to
 * -1, then the loop tests the records whose flag is still above -1. The FullScan passed in
 * supplies the link reader and the test, so both passes work for individuals and marriages alike.
 */
#include "selection/full_scan.h"

#include "core/progress_display.h"
#include "paf/paf_files.h"

namespace kelvor {

namespace {

constexpr int kFindingRow = 15;
constexpr int kFindingColumn = 10;
constexpr int kCountColumn = 35;
constexpr int kCheckingRow = 22;

}  // namespace

int32_t markDeletedChain(Context& context, RunState& run, const FullScan& scan) {
  int32_t remaining = run.scannedCount;
  int32_t link = run.deletedHead;
  // With 5 records and the chain 4, 2, 0, the count shown goes 4, 3; link 0 is out of range and 3
  // is returned.
  while (linkInRange(link, run.scannedCount) && run.recordFlags[link] != -1) {
    if (!takeStep(run)) break;
    run.recordFlags[link] = -1;
    link = scan.nextDeleted(run, link);
    --remaining;
    showCount5(context, kFindingRow, kCountColumn, remaining);
  }
  return remaining;
}

void runFullScan(Context& context, RunState& run, const FullScan& scan) {
  Screen& screen = context.screen();
  screen.writeAt(kFindingRow, kFindingColumn, scan.findingText);
  showCount5(context, kFindingRow, kCountColumn, run.scannedCount);
  markDeletedChain(context, run, scan);
  if (run.endedWithEsc) return;

  screen.setColors(context.settings().emphasisColors);
  screen.writeAt(kCheckingRow, scan.checkingColumn, scan.checkingText);
  showProgressScale(context);
  for (int32_t record = 1; record <= run.scannedCount && takeStep(run); ++record) {
    showProgress(context, record, run.scannedCount);
    if (run.recordFlags[record] > -1) scan.test(context, run, record);
  }
}

}  // namespace kelvor
