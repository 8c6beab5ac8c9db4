#include "calendar/event_runs.h"

#include "run/run_files.h"
#include "run/run_messages.h"

namespace kelvor {

Status gatherEventsOfRuns(RunContext& context, const std::vector<RunKind>& kinds,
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
    Status selected = selectAndSort(context, run, chooseStart);
    if (afterSelection) afterSelection(kind, selected);
    if (selected.code() == Status::Code::NothingFound) continue;
    if (!selected) {
      restore();
      return selected;
    }
    Status gathered = gatherEventRecords(context, run, out);
    endRun(run);
    if (!gathered) {
      restore();
      return gathered;
    }
    anyEvents = true;
  }
  restore();
  if (!anyEvents) return Status::nothingFound(kNoEventsMessage);
  return Status::ok();
}

}  // namespace kelvor
