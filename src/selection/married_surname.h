// The married surname of a woman in a sorted birthday, death or burial
// list: the surname of the husband of her latest-dated marriage.
#pragma once

#include <cstdint>

#include "core/run_context.h"
#include "run/event_entry.h"
#include "run/run_state.h"

namespace kelvor {

// The value of bytes 29-32 of the entry in TEMP.DAT. For an individual
// entry whose sex mark is 1 (any sex but "M") when married names are asked
// for: the surname link of the husband of the marriage, along her chain of
// marriages as a wife, whose date field is greatest as bytes (the first of
// equal dates wins; the first marriage is always a candidate). 0 when she
// has no marriage, the chosen marriage has no husband, the option is off,
// or the entry is a marriage. A chain that loops takes at most as many
// steps as MARR2.DAT has records.
int32_t marriedSurnameLink(RunContext& context, RunState& run, const EventEntry& entry);
// The same for the entry of `rin` with the sex mark `sexMark`.
int32_t marriedSurnameLink(RunContext& context, RunState& run, int32_t rin, int32_t sexMark);

}  // namespace kelvor
