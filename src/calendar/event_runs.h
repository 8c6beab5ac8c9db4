// Several runs in a row, one per event kind, gathered into one set of
// event records: the iCalendar file, the PDF calendar, CSV and the
// upcoming list take the events of several kinds at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "calendar/event_record.h"
#include "core/run_context.h"
#include "core/run_kind.h"
#include "platform/status.h"
#include "selection/run_driver.h"
#include "selection/start_chooser.h"

namespace kelvor {

// Called after the selection of each kind with its Status, NothingFound
// for a kind without events.
using AfterSelection = std::function<void(const RunKind&, const Status&)>;

// Runs the selection of every kind in turn with the other settings of the
// context (year limits, divorced, family scope, married names, spouses),
// appends each run's records to `out` and ends each run (TEMP.DAT deleted,
// the PAF files closed). The event settings and the title are restored
// afterwards. A kind without events is passed over; when no kind had any,
// NothingFound. Any other failure of a selection (a file, a busy
// directory, no starting individual) stops at once with its Status; the
// records gathered so far stay in `out`. Shows the scans' progress, no
// message, and waits for no key.
Status gatherEventsOfRuns(RunContext& context, const std::vector<RunKind>& kinds,
                          const StartChooser& chooseStart, GatheredEvents& out,
                          const AfterSelection& afterSelection = {});

}  // namespace kelvor
