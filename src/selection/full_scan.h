// The scan of every record of one PAF file, shared by the individual and
// the marriage runs: the deleted chain is walked first and its members are
// marked so that they are never tested; every other record is tested in
// record-number order under the progress display.
#pragma once

#include <cstdint>

#include "core/run_context.h"
#include "run/run_state.h"

namespace kelvor {

struct FullScan {
  RunStage finding;   // told with the records left
  RunStage checking;  // told with a step for every record
  // Reads deleted record `record` and returns its link to the next one.
  int32_t (*nextDeleted)(RunState& run, int32_t record);
  // Tests record `record` and appends its entry when it qualifies.
  void (*test)(RunContext& context, RunState& run, int32_t record);
};

// Marks the deleted chain of the scanned file (-1 in recordFlags), telling
// the count of the records not deleted after each step. A link outside 1..scannedCount ends the
// chain, and so does a record met a second time (a damaged chain that loops), so the chain never
// takes more steps than the file has records. Returns the final count.
int32_t markDeletedChain(RunContext& context, RunState& run, const FullScan& scan);

// The whole scan: the finding stage, the deleted chain, then the test of
// records 1 to scannedCount that are not deleted. Stops early when a work
// file write fails.
void runFullScan(RunContext& context, RunState& run, const FullScan& scan);

}  // namespace kelvor
