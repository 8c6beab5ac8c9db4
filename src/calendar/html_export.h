// The web calendar of a run or of several runs, with the settings of the
// context: the year and months, the first weekday (the locale's unless
// chosen), the 29 February rule; the next days' events as of the day it is
// made, and the language of the locale.
#pragma once

#include <string>
#include <vector>

#include "calendar/event_record.h"
#include "calendar/html_calendar.h"
#include "core/run_context.h"
#include "core/run_kind.h"
#include "platform/calendar_locale.h"
#include "platform/time_source.h"
#include "report/output_sink.h"

namespace kelvor {

struct HtmlOutcome {
  Status status;                   // the stream's failure, in words
  std::vector<std::string> notes;  // one per date left out
};

// The day the page is made on: the day of SOURCE_DATE_EPOCH (`sourceDateEpoch`,
// null when not set; as the PDF's creation date reads it), otherwise today
// by the clock.
CalendarDay htmlMadeOn(const char* sourceDateEpoch, const TimeSource& time);

// The language the page speaks, as its lang attribute names it: that of
// the calendar language's translation, with the region of its locale
// ("de-DE"); English ("en", "en-GB") where there is no translation.
std::string pageLanguage();

// The calendar of the gathered events of `kinds`, laid out for `locale`
// where the settings leave the week to it, made on `madeOn`.
HtmlCalendar htmlCalendarOf(const RunContext& context, const std::vector<RunKind>& kinds,
                            const GatheredEvents& events, const CalendarLocale& locale,
                            const CalendarDay& madeOn);

// The whole export to an open sink, closed afterwards; the status says in
// words what failed, naming the file.
HtmlOutcome exportHtml(RunContext& context, OutputSink& sink, const std::string& fileName,
                       const std::vector<RunKind>& kinds, const GatheredEvents& events);

}  // namespace kelvor
