// The iCalendar file of a run or of several runs, with the settings of the
// context: the calendar name, the first year and the 29 February rule.
#pragma once

#include <string>
#include <vector>

#include "calendar/event_record.h"
#include "calendar/ics_writer.h"
#include "core/run_context.h"
#include "core/run_kind.h"
#include "report/output_sink.h"

namespace kelvor {

// The calendar of the gathered events of `kinds`: named after the
// database and the kinds, recurring from settings.icsFromYear (the current
// year when 0), stamped with the time of the context's clock.
IcsCalendar icsCalendarOf(RunContext& context, const std::vector<RunKind>& kinds,
                          const GatheredEvents& events);
// The same for the events of the tree key (GatheredEvents::treeKey).
IcsCalendar icsCalendarOf(RunContext& context, const std::vector<RunKind>& kinds,
                          const std::string& treeKey);

// The whole export to an open sink, closed afterwards; the status says in
// words what failed.
IcsOutcome exportIcs(RunContext& context, OutputSink& sink, const std::string& fileName,
                     const std::vector<RunKind>& kinds, const GatheredEvents& events);
// The same with events of the tree key whose records come from a source,
// each written as it comes; a source that fails leaves the file as it was.
IcsOutcome exportIcs(RunContext& context, OutputSink& sink, const std::string& fileName,
                     const std::vector<RunKind>& kinds, const std::string& treeKey,
                     const RecordSource& records);

// The notes on dates left out, for one message: at most `most` of them,
// then how many more there are.
std::string leftOutMessage(const std::vector<std::string>& notes, size_t most);

}  // namespace kelvor
