/*
 * Turns the settings and gathered events of a run into a PDF calendar and writes it to a sink.
 * pdfCalendarOf settles what the settings leave open (paper, first weekday, year) and fills the
 * page setup, the months and the titles; exportPdf hands the result to writePdfCalendar. exportPdf
 * also finishes with the sink: it abandons it after a failed write and closes it in either case,
 * so a caller has nothing more to write to it.
 */
#include "calendar/pdf_export.h"

#include "calendar/calendar_months.h"
#include "calendar/calendar_name.h"
#include "calendar/calendar_words.h"
#include "calendar/month_grid.h"
#include "report/event_wording.h"
#include "report/output_failure.h"

namespace kelvor {

namespace {

// The titles of the kinds (the Event Selection items) that a page names at
// its top right in the calendar language; a title of another text stays.
[[maybe_unused]] constexpr const char* kKindTitles[] = {
    // TRANSLATORS: the event kinds, as the top right of a calendar page names them.
    calendarWord("All birthdays"), calendarWord("Living birthdays"),
    calendarWord("All marriages"), calendarWord("Living marriages"),
    calendarWord("Deaths"),        calendarWord("Burials")};

PaperSize paperOf(PaperChoice choice, const CalendarLocale& locale) {
  switch (choice) {
    case PaperChoice::A4:
      return PaperSize::A4;
    case PaperChoice::Letter:
      return PaperSize::Letter;
    case PaperChoice::Locale:
      break;
  }
  return locale.paper;
}

}  // namespace

std::string kindTitles(const std::vector<RunKind>& kinds) {
  std::string text;
  for (const RunKind& kind : kinds) {
    // The separator depends on the text so far, so the first title gets none and each later one is
    // preceded by a comma.
    text += (text.empty() ? "" : ", ") + calendarText(kind.title.c_str());
  }
  return text;
}

int firstWeekdayOf(WeekStart start, const CalendarLocale& locale) {
  switch (start) {
    case WeekStart::Monday:
      return kMonday;
    case WeekStart::Sunday:
      return kSunday;
    case WeekStart::Locale:
      break;
  }
  return locale.firstWeekday;
}

int calendarYearOf(const RunSettings& settings) {
  // Zero and negative years both mean that no year was chosen.
  return settings.calendarYear > 0 ? settings.calendarYear : settings.currentYear;
}

PdfCalendar pdfCalendarOf(const RunContext& context, const std::vector<RunKind>& kinds,
                          const GatheredEvents& events, const CalendarLocale& locale) {
  const RunSettings& settings = context.state.settings;
  const int year = calendarYearOf(settings);
  PdfCalendar calendar;
  calendar.setup = pageSetupFor(paperOf(settings.calendarPaper, locale));
  // pageSetupFor sets only the page's width and height; the other fields of the setup have to be
  // filled here, before the calendar is laid out.
  calendar.setup.firstWeekday = firstWeekdayOf(settings.calendarWeekStart, locale);
  calendar.setup.treeName = databaseNameOf(context.state);
  calendar.setup.kinds = kindTitles(kinds);
  std::vector<EventType> types;
  for (const RunKind& kind : kinds) types.push_back(kind.type);
  calendar.setup.key = dayBoxKey(types, settings.christenings, year, calendarWording());
  calendar.months = calendarMonths(events.records, {year, settings.calendarFirstMonth,
                                                    settings.calendarLastMonth, settings.feb29});
  calendar.title = calendarName(calendar.setup.treeName, kinds) + " " + std::to_string(year);
  calendar.creationDate = reproducibleCreationDate();
  // The language travels with the calendar because the drawing module holds its own copy of the
  // calendar layer and has to be told which one was chosen.
  calendar.language = chosenCalendarLanguage();
  return calendar;
}

PdfOutcome exportPdf(RunContext& context, OutputSink& sink, const std::string& fileName,
                     const std::vector<RunKind>& kinds, const GatheredEvents& events) {
  const PdfCalendar calendar = pdfCalendarOf(context, kinds, events, systemCalendarLocale());
  PdfOutcome outcome;
  // Taken before the writing, so the dates left out are reported even when the file fails.
  outcome.notes = allNotes(calendar.months);
  outcome.status = writePdfCalendar(calendar, sink);
  if (!outcome.status) {
    outcome.status = fileWriteFailure(fileName, outcome.status.message());
    sink.abandon();  // a calendar cut short never replaces a whole one
  }
  // The sink is closed whatever happened before, but a failure to close is reported only when the
  // writing succeeded: the first failure is the one kept.
  if (!sink.close() && outcome.status.isOk()) {
    outcome.status = fileWriteFailure(fileName, sink.status().message());
  }
  return outcome;
}

}  // namespace kelvor
