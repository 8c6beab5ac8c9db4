// The PDF wall calendar of a run or of several runs, with the settings of
// the context: the year and months, the first weekday and the paper (the
// locale's unless chosen), the 29 February rule.
#pragma once

#include <string>
#include <vector>

#include "calendar/event_record.h"
#include "calendar/pdf_calendar.h"
#include "core/run_context.h"
#include "core/run_kind.h"
#include "platform/status.h"
#include "report/output_sink.h"

namespace kelvor {

struct PdfOutcome {
  Status status;                   // the stream's failure, in words
  std::vector<std::string> notes;  // one per date left out
};

// The calendar year: settings.calendarYear, or the current year when 0.
int calendarYearOf(const RunSettings& settings);

// The first weekday of the calendars' weeks (0 = Sunday): the chosen one,
// or the locale's.
int firstWeekdayOf(WeekStart start, const CalendarLocale& locale);

// The titles of the kinds, as the calendars show them under the tree's
// name: "All Birthdays, All Marriages".
std::string kindTitles(const std::vector<RunKind>& kinds);

// The calendar of the gathered events of `kinds`, laid out for `locale`
// where the settings leave the week and the paper to it.
PdfCalendar pdfCalendarOf(const RunContext& context, const std::vector<RunKind>& kinds,
                          const GatheredEvents& events, const CalendarLocale& locale);

// The whole export to an open sink, closed afterwards; the status says in
// words what failed, naming the file.
PdfOutcome exportPdf(RunContext& context, OutputSink& sink, const std::string& fileName,
                     const std::vector<RunKind>& kinds, const GatheredEvents& events);

}  // namespace kelvor
