// The scan of every record of one PAF file, shared by the individual and
// the marriage runs: the deleted chain is walked first and its members are
// marked so that they are never tested; every other record is tested in
// record-number order under the progress display.
#pragma once

#include <cstdint>

#include "core/program_state.h"
#include "run/run_state.h"

namespace kelvor {

struct FullScan {
  const char* findingText;   // at row 15, column 10; the count follows it
  const char* checkingText;  // at row 22 in the emphasis colours
  int checkingColumn;
  // Reads deleted record `record` and returns its link to the next one.
  int32_t (*nextDeleted)(RunState& run, int32_t record);
  // Tests record `record` and appends its entry when it qualifies.
  void (*test)(Context& context, RunState& run, int32_t record);
};

// Marks the deleted chain of the scanned file (-1 in recordFlags), showing
// the count of the records not deleted at row 15, column 35 after each
// step. A link outside 1..scannedCount ends the chain, and so does a record
// met a second time (a damaged chain that loops), so the chain never takes
// more steps than the file has records. Returns the final count.
int32_t markDeletedChain(Context& context, RunState& run, const FullScan& scan);

// The whole scan: the finding line, the deleted chain, then the test of
// records 1 to scannedCount that are not deleted. Stops early when a work
// file write fails. Leaves the progress colours in force.
void runFullScan(Context& context, RunState& run, const FullScan& scan);

}  // namespace kelvor
