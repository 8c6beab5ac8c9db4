// The test every marriage of a marriage run is put to: the marriage date
// must have a day and a month and lie within the year limits; for living
// lists it must be recent enough and neither spouse may have any part of a
// death or burial date; divorced marriages only when they are asked for.
#pragma once

#include <cstdint>

#include "core/run_context.h"
#include "paf/paf_files.h"
#include "run/run_state.h"

namespace kelvor {

// The TEMP.FIL entry of a qualifying marriage; `entryNumber` is the record
// it is written to.
EventEntry marriageEntry(int32_t mrin, const DecodedDate& date, const MarriageRecord& marriage,
                         int32_t entryNumber);

// Reads marriage `mrin` (and, for living lists, both spouses) and appends
// its entry to TEMP.FIL when it qualifies. A spouse whose link is 0 or out
// of range counts as a spouse without death or burial date.
// REQUIRES: 1 <= mrin <= run.marrCount.
void testMarriageEvent(RunContext& context, RunState& run, int32_t mrin);

}  // namespace kelvor
