/*
 * Gathers the events of several kinds into one GatheredEvents by running a selection and sort for
 * each kind in turn. Each kind reaches selectAndSort through the shared settings and report title,
 * which are put back before every return.
 */
#include "shell/event_runs.h"

#include "shell/run_output.h"

namespace kelvor {

namespace {

// Ready and NoEvents don't get here, since the caller handles both first.
Status stoppedRun(SelectionOutcome outcome) {
  switch (outcome) {
    case SelectionOutcome::Cancelled:
      return Status::cancelled("No starting individual.");
    case SelectionOutcome::DirectoryBusy:
      return Status::busy({});
    case SelectionOutcome::NoDataDirectory:
      return Status::invalidArgument({});
    default:
      return Status::ioError({});
  }
}

}  // namespace

Status gatherEventsOfRuns(Context& context, const std::vector<RunKind>& kinds,
                          const StartChooser& chooseStart, GatheredEvents& out,
                          const AfterSelection& afterSelection) {
  RunSettings& settings = context.settings();
  const EventType savedType = settings.eventType;
  const bool savedLiving = settings.livingOnly;
  const std::string savedTitle = context.state.reportTitle;
  auto restore = [&] {
    settings.eventType = savedType;
    settings.livingOnly = savedLiving;
    context.state.reportTitle = savedTitle;
  };
  bool anyEvents = false;
  for (const RunKind& kind : kinds) {
    settings.eventType = kind.type;
    settings.livingOnly = kind.living;
    context.state.reportTitle = kind.title;
    RunState run;
    SelectionOutcome outcome = selectAndSort(context, run, chooseStart);
    // Called before the outcome is judged, so it also hears of kinds without events and of the one
    // that stops the loop.
    if (afterSelection) afterSelection(kind, outcome);
    if (outcome == SelectionOutcome::NoEvents) continue;
    if (outcome != SelectionOutcome::Ready) {
      restore();
      return stoppedRun(outcome);
    }
    const bool read = gatherEventRecords(context, run, out);
    // Copied before endRun, because the error text needs it afterwards; the run is ended even when
    // reading failed.
    const std::string path = run.workFile.path();
    endRun(run);
    if (!read) {
      restore();
      return Status::ioError("The work file " + path + " cannot be read.");
    }
    anyEvents = true;
  }
  restore();
  // Outcomes NoEvents, Ready, NoEvents give ok; an empty list of kinds ends here too.
  if (!anyEvents) return Status::nothingFound("No events found.");
  return Status::ok();
}

}  // namespace kelvor
