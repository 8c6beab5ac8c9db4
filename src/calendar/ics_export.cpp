/*
 * Gathers what a calendar file needs from the run's settings, clock and database name, and drives
 * the writing of it to a sink. Both overloads that take gathered events pass on to those that take
 * a tree key, so the rules for years, failures and closing stand in one place.
 */
#include "calendar/ics_export.h"

#include <ctime>

#include "calendar/calendar_name.h"
#include "calendar/calendar_words.h"
#include "report/output_failure.h"

namespace kelvor {

namespace {

std::time_t momentOf(const LocalTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // Lets mktime work out whether summer time applies; a fixed 0 or 1 could shift the stamp by an
  // hour.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace

IcsCalendar icsCalendarOf(RunContext& context, const std::vector<RunKind>& kinds,
                          const GatheredEvents& events) {
  return icsCalendarOf(context, kinds, events.treeKey);
}

IcsCalendar icsCalendarOf(RunContext& context, const std::vector<RunKind>& kinds,
                          const std::string& treeKey) {
  const RunSettings& settings = context.settings();
  IcsCalendar calendar;
  calendar.name = calendarName(databaseNameOf(context.state), kinds);
  calendar.treeKey = treeKey;
  // A first year set for the export wins, then the run's current year; the clock steps in when
  // neither is positive.
  calendar.fromYear = settings.icsFromYear > 0 ? settings.icsFromYear : settings.currentYear;
  if (calendar.fromYear < 1) calendar.fromYear = context.time.now().year;
  calendar.feb29 = settings.feb29;
  calendar.stamp = momentOf(context.time.now());
  // Carried along because the module has its own copy of the calendar words and must be told the
  // language.
  calendar.language = chosenCalendarLanguage();
  return calendar;
}

IcsOutcome exportIcs(RunContext& context, OutputSink& sink, const std::string& fileName,
                     const std::vector<RunKind>& kinds, const GatheredEvents& events) {
  return exportIcs(context, sink, fileName, kinds, events.treeKey, recordsOf(events.records));
}

IcsOutcome exportIcs(RunContext& context, OutputSink& sink, const std::string& fileName,
                     const std::vector<RunKind>& kinds, const std::string& treeKey,
                     const RecordSource& records) {
  IcsOutcome outcome =
      writeIcsRecords(sink, fileName, icsCalendarOf(context, kinds, treeKey), records);
  if (!outcome.status) sink.abandon();  // a calendar cut short never replaces a whole one
  // close() stands first so that it runs even after a failed write; its own failure is reported
  // only if nothing failed earlier, which keeps the first cause.
  if (!sink.close() && outcome.status.isOk()) {
    outcome.status = fileWriteFailure(fileName, sink.status().message());
  }
  return outcome;
}

// With 12 notes and a limit of 10 this gives ten lines and "and 2 more ..."; without notes the
// text is empty.
std::string leftOutMessage(const std::vector<std::string>& notes, size_t most) {
  std::string text;
  for (size_t i = 0; i < notes.size() && i < most; ++i) text += notes[i] + "\n";
  if (notes.size() > most) {
    text += "and " + std::to_string(notes.size() - most) + " more dates no calendar has.\n";
  }
  return text;
}

}  // namespace kelvor
