// The calendar files of one run or of several: the iCalendar file, the PDF
// calendar, CSV, the spreadsheet and the web page. One entry point writes
// them, for the run-again options of the full-screen program
// (runCalendarPass) and for a batch run, which gathers the events of several
// kinds first (writeCalendarFile).
#pragma once

#include <string>
#include <vector>

#include "calendar/event_record.h"
#include "calendar/event_runs.h"
#include "core/run_context.h"
#include "core/run_kind.h"
#include "core/run_settings.h"
#include "platform/status.h"
#include "report/output_pass.h"
#include "report/output_sink.h"
#include "run/run_state.h"

namespace kelvor {

struct CalendarOutcome {
  Status status;                   // the stream's failure, in words
  std::vector<std::string> notes;  // one per date left out; they fail nothing
};

// True for the destinations this layer writes, the rows marked
// calendarFile (core/destinations.h).
bool isCalendarFile(const RunSettings& settings);

// Loads the module the destination needs (the PDF calendar's, the
// iCalendar file's, the spreadsheet's), so that a missing one fails in
// words before any file is replaced. Ok for CSV and the web page, which
// need none.
Status calendarModuleReady(const RunSettings& settings);

// REQUIRES: isCalendarFile(context.settings()). The events of `kinds` to
// the open sink as the print option's file, the sink closed afterwards.
CalendarOutcome writeCalendarFile(RunContext& context, OutputSink& sink,
                                  const std::string& fileName, const std::vector<RunKind>& kinds,
                                  const GatheredEvents& events);

// The same with the events of the selected runs: the iCalendar file and CSV
// are written as each record is built, from TEMP.DAT of each run, so that
// no run's records are all held at once; the other files gather them
// first. A failure to read them leaves the file as it was.
CalendarOutcome writeCalendarFile(RunContext& context, OutputSink& sink,
                                  const std::string& fileName, const std::vector<RunKind>& kinds,
                                  SelectedRuns& runs);

// The events of the kinds of the calendar settings (calendarRunKinds),
// each kind selected by a run of its own whose work files stay in memory,
// beside the run in `run` (whose starting individual they take): the
// full-screen program's calendar files and upcoming list hold the kinds
// chosen for them, the run's own list the Event Selection's kind.
// NothingFound when no kind has events. Without kinds chosen, the events
// of the run's TEMP.DAT when it was selected with the settings'
// christening setting, else those of the run's own kind selected again.
Status gatherCalendarKinds(RunContext& context, RunState& run, GatheredEvents& events);

// REQUIRES: isCalendarFile(context.settings()), a finished selection (as
// for runOutputPass). The events of the calendar kinds to the output file:
// the module is checked, the file refused when it is one the run uses, the
// events gathered (PrintingRecords is told), then the file is opened and
// written. run.passNotes holds the notes of a written file, `report` (when
// given) the events written and the file. A written file tells PassDone.
Status runCalendarPass(RunContext& context, RunState& run, const OutputDevices& devices,
                       PassReport* report = nullptr);

}  // namespace kelvor
