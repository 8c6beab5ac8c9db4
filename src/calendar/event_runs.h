// Several runs in a row, one per event kind, gathered into one set of
// event records: the iCalendar file, the PDF calendar, CSV and the
// upcoming list take the events of several kinds at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calendar/event_record.h"
#include "core/run_context.h"
#include "core/run_kind.h"
#include "platform/status.h"
#include "run/run_state.h"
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

// The runs of several kinds, selected and sorted, each TEMP.DAT kept for
// records to be built from it one at a time. Ends its runs when it goes.
class SelectedRuns {
 public:
  SelectedRuns() = default;
  SelectedRuns(const SelectedRuns&) = delete;
  SelectedRuns& operator=(const SelectedRuns&) = delete;
  ~SelectedRuns();

  // The tree key gatherEventsOfRuns sets; empty without runs.
  std::string treeKey(RunContext& context);
  // The records of every run in turn, each built with its kind's event
  // settings (restored afterwards): those gatherEventsOfRuns gathers, in
  // its order.
  Status visit(RunContext& context, const RecordVisitor& visit);
  // The runs' records as a source; the runs and the context outlive it.
  RecordSource records(RunContext& context);
  // The records of every run appended to `out`, as gatherEventsOfRuns
  // appends them, with their tree key.
  Status gather(RunContext& context, GatheredEvents& out);

 private:
  friend Status selectRunsOfKinds(RunContext&, const std::vector<RunKind>&, const StartChooser&,
                                  SelectedRuns&, const AfterSelection&);
  struct Selected {
    RunKind kind;
    std::unique_ptr<RunState> run;
  };
  std::vector<Selected> runs_;
};

// The selections of gatherEventsOfRuns, with its Status, its passing over
// of a kind without events and its restored settings, the runs kept in
// `out` rather than their records. REQUIRES: context.state.privateWorkFiles,
// so that the work files of one run stand beside another's.
Status selectRunsOfKinds(RunContext& context, const std::vector<RunKind>& kinds,
                         const StartChooser& chooseStart, SelectedRuns& out,
                         const AfterSelection& afterSelection = {});

}  // namespace kelvor
