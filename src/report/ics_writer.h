// The iCalendar (RFC 5545) file: one VCALENDAR with one all-day, yearly
// VEVENT per event, built and written with libical, which escapes the texts
// and folds the lines (at 75 octets, never inside a UTF-8 character).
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

#include "core/run_settings.h"
#include "platform/status.h"
#include "report/event_record.h"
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
  std::time_t stamp = 0;  // DTSTAMP: the moment of the export
};

struct IcsOutcome {
  Status status;                   // the stream's failure, in words
  int32_t written = 0;             // VEVENTs in the file
  std::vector<std::string> notes;  // one per event left out
};

// The PRODID: "-//kelvor//kelvor VERSION//EN".
std::string icsProductId();

// The UID of an event: "<tree>-<kind>-<RIN or MRIN>@kelvor", where <tree>
// is 16 hex digits of the 64-bit FNV-1a hash of the tree key and <kind> is
// birth, marriage, death or burial. It depends on the tree and the record
// only, never on a path, so a new export of the same tree (moved or
// renamed) updates the events of an earlier import instead of doubling
// them; a living and an all list of the same kind give the same UID.
std::string icsEventUid(const std::string& treeKey, const EventRecord& record);

// Writes the calendar of `records` to the sink (CR LF line ends) and
// closes nothing. `fileName` names the stream in the failure message.
IcsOutcome writeIcsCalendar(OutputSink& sink, const std::string& fileName,
                            const IcsCalendar& calendar, const std::vector<EventRecord>& records);

}  // namespace kelvor
