// Several runs in a row, one per event kind, gathered into one set of
// event records: the iCalendar file, the PDF calendar, CSV and the
// upcoming list take the events of several kinds at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/run_kind.h"
#include "platform/status.h"
#include "report/event_record.h"
#include "selection/run_driver.h"
#include "selection/start_chooser.h"

namespace kelvor {

// Called after the selection of each kind, with its outcome; a batch run
// uses it to forget the "No events found." of a kind that had none.
using AfterSelection = std::function<void(const RunKind&, SelectionOutcome)>;

// Runs the selection of every kind in turn with the other settings of the
// context (year limits, divorced, family scope, married names, spouses),
// appends each run's records to `out` and ends each run (TEMP.DAT deleted,
// the PAF files closed). The event settings and the title are restored
// afterwards. A kind without events is passed over; when no kind had any,
// NothingFound. A file failure, a busy directory or a run without a
// starting individual stops at once (the user was told on the screen);
// the records gathered so far stay in `out`.
Status gatherEventsOfRuns(Context& context, const std::vector<RunKind>& kinds,
                          const StartChooser& chooseStart, GatheredEvents& out,
                          const AfterSelection& afterSelection = {});

}  // namespace kelvor
