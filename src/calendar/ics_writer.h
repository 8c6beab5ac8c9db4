// The iCalendar (RFC 5545) file: one VCALENDAR with one all-day, yearly
// VEVENT per event, built and written with libical (report/modules/),
// which escapes the texts and folds the lines (at 75 octets, never inside a
// UTF-8 character).
//
// Each VEVENT recurs from the calendar's first year (or the event's own
// year when that is later), because many clients handle dates before 1900
// badly; the event's own year stays in the SUMMARY. A 29 February event
// falls on 28 February (or 1 March) in other years. A date no calendar has
// (31 April) is left out and named in a note.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "calendar/calendar_words.h"
#include "calendar/event_record.h"
#include "calendar/ics_event_texts.h"
#include "core/run_settings.h"
#include "platform/status.h"
#include "report/output_sink.h"

namespace kelvor {

// libical writes no date after the year 3000; an event that would start
// later is left out with a note.
inline constexpr int kLastIcsYear = 3000;

struct IcsCalendar {
  std::string name;     // X-WR-CALNAME: "royal92 birthdays"
  std::string treeKey;  // GatheredEvents::treeKey, for the UIDs
  int fromYear = 0;     // the first year of the recurrences, 1 to kLastIcsYear
  Feb29Rule feb29 = Feb29Rule::Feb28;
  std::time_t stamp = 0;      // DTSTAMP: the moment of the export
  CalendarLanguage language;  // of the SUMMARY and DESCRIPTION
};

struct IcsOutcome {
  Status status;                   // the stream's failure, in words
  int32_t written = 0;             // VEVENTs in the file
  std::vector<std::string> notes;  // one per event left out
};

// Writes the calendar of `records` to the sink (CR LF line ends) and
// closes nothing. `fileName` names the stream in the failure message. The
// writing is done by libkelvor-ics.so (calendar/modules.h), loaded on first
// use; a module that cannot be loaded gives a NotFound naming it.
IcsOutcome writeIcsCalendar(OutputSink& sink, const std::string& fileName,
                            const IcsCalendar& calendar, const std::vector<EventRecord>& records);

// The same with the records of a source, each VEVENT written as its record
// comes; the source's failure is the outcome's status.
IcsOutcome writeIcsRecords(OutputSink& sink, const std::string& fileName,
                           const IcsCalendar& calendar, const RecordSource& records);

}  // namespace kelvor
