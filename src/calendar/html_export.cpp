/*
 * Builds the web calendar from events already gathered and writes it to a sink. exportHtml takes
 * the whole path: it settles the day of making, has htmlCalendarOf fill the page's data from the
 * settings and records, then writes the page and closes the sink. The month sections follow the
 * calendar year of the settings and the upcoming list the day of making, so the two can show
 * different years.
 */
#include "calendar/html_export.h"

#include <cstdlib>

#include "calendar/calendar_months.h"
#include "calendar/calendar_name.h"
#include "calendar/calendar_words.h"
#include "calendar/pdf_calendar.h"
#include "calendar/pdf_export.h"
#include "calendar/upcoming_list.h"
#include "report/event_wording.h"
#include "report/output_failure.h"

#ifndef KELVOR_VERSION
// Used when the build defines no version; the page's generator then reads "kelvor 0".
#define KELVOR_VERSION "0"
#endif

namespace kelvor {

namespace {

// The upcoming list's line is "Mon 24 May 2027  Victoria HANOVER turns
// 208": the date, two blanks, then the event.
HtmlUpcoming upcomingEntry(const UpcomingEvent& event) {
  const std::string line = upcomingLine(event);
  const size_t gap = line.find("  ");
  // A line without two blanks in a row is kept whole as the event's text with an empty date, so
  // the event still shows.
  if (gap == std::string::npos) return {event.day, "", line};
  // In the example above the gap is at 15: the date is the first 15 characters and the event
  // starts at 17, past both blanks.
  return {event.day, line.substr(0, gap), line.substr(gap + 2)};
}

// A start year outside 1 to 9998 gives an empty list, which the page shows as having no events in
// these days.
std::vector<HtmlUpcoming> upcomingEntries(const std::vector<EventRecord>& records,
                                          const CalendarDay& from, Feb29Rule rule) {
  std::vector<HtmlUpcoming> entries;
  // A window from the last year would run past 9999.
  if (from.year < 1 || from.year > 9998) return entries;
  for (const UpcomingEvent& event : upcomingEvents(records, from, kHtmlUpcomingDays, rule)) {
    entries.push_back(upcomingEntry(event));
  }
  return entries;
}

}  // namespace

CalendarDay htmlMadeOn(const char* sourceDateEpoch, const TimeSource& time) {
  // A variable set to an empty text counts as not set, and the clock decides.
  if (sourceDateEpoch != nullptr && *sourceDateEpoch != '\0') {
    // "2027-01-01T00:00:00Z"
    const std::string date = creationDateFrom(sourceDateEpoch);
    // The parts are cut at fixed places, year at 0, month at 5, day at 8, so the text above gives
    // 2027, 1 and 1.
    return CalendarDay{std::atoi(date.substr(0, 4).c_str()), std::atoi(date.substr(5, 2).c_str()),
                       std::atoi(date.substr(8, 2).c_str())};
  }
  const LocalTime now = time.now();
  return CalendarDay{now.year, now.month, now.day};
}

std::string pageLanguage() {
  // TRANSLATORS: the language tag (BCP 47) of this translation: "de", "fr".
  const std::string spoken = calendarTextIn("language tag", "en");
  const std::string tag = languageTagOf(chosenCalendarLanguage().messages);
  // The locale's tag is kept only when its language is the one the translation speaks: "de-DE"
  // stays with "de", but becomes "en" when there is no German translation and the words come out
  // in English.
  return tag.substr(0, tag.find('-')) == spoken ? tag : spoken;
}

HtmlCalendar htmlCalendarOf(const RunContext& context, const std::vector<RunKind>& kinds,
                            const GatheredEvents& events, const CalendarLocale& locale,
                            const CalendarDay& madeOn) {
  const RunSettings& settings = context.state.settings;
  const int year = calendarYearOf(settings);
  HtmlCalendar calendar;
  calendar.language = pageLanguage();
  const std::string treeName = databaseNameOf(context.state);
  calendar.title = calendarName(treeName, kinds) + " " + std::to_string(year);
  calendar.kinds = kindTitles(kinds);
  std::vector<EventType> types;
  for (const RunKind& kind : kinds) types.push_back(kind.type);
  calendar.key = dayBoxKey(types, settings.christenings, year, calendarWording());
  calendar.generator = std::string("kelvor ") + KELVOR_VERSION;
  calendar.madeOn = madeOn;
  calendar.firstWeekday = firstWeekdayOf(settings.calendarWeekStart, locale);
  calendar.months = calendarMonths(events.records, {year, settings.calendarFirstMonth,
                                                    settings.calendarLastMonth, settings.feb29});
  // The same 29 February rule goes to the months and to this list, so both treat such events
  // alike. The window runs from madeOn and is not cut to the chosen months.
  calendar.upcoming = upcomingEntries(events.records, madeOn, settings.feb29);
  return calendar;
}

HtmlOutcome exportHtml(RunContext& context, OutputSink& sink, const std::string& fileName,
                       const std::vector<RunKind>& kinds, const GatheredEvents& events) {
  const HtmlCalendar calendar =
      htmlCalendarOf(context, kinds, events, systemCalendarLocale(),
                     htmlMadeOn(std::getenv("SOURCE_DATE_EPOCH"), context.time));
  HtmlOutcome outcome;
  // Taken before the write, so the notes reach the caller even when writing fails.
  outcome.notes = allNotes(calendar.months);
  outcome.status = writeHtmlCalendar(calendar, sink);
  if (!outcome.status) outcome.status = fileWriteFailure(fileName, outcome.status.message());
  // close() stands first so that it runs after a failed write too; its own failure is reported
  // only when the write went well, which keeps the first reason.
  if (!sink.close() && outcome.status.isOk()) {
    outcome.status = fileWriteFailure(fileName, sink.status().message());
  }
  return outcome;
}

}  // namespace kelvor
