// From the gathered event records to what each month of the wall calendar
// shows: one line per event on the day it falls on in the calendar's year,
// and notes for the events no day box can take.
#pragma once

#include <string>
#include <vector>

#include "calendar/calendar_layout.h"
#include "calendar/event_record.h"
#include "core/run_settings.h"

namespace kelvor {

struct CalendarRange {
  int year = 2000;  // the calendar's year, 1..9999
  int firstMonth = 1, lastMonth = 12;
  Feb29Rule feb29 = Feb29Rule::Feb28;
};

// The name a day box shows: the individual given names first ("Victoria
// HANOVER"), a couple by the first word of each spouse's name, the first
// given name part ("Albert and Victoria", "Frederick IV and Anna";
// "Unknown" for a missing spouse).
std::string dayBoxName(const EventRecord& record);

// The line of an event in its day box: the name, then dayBoxWording in the
// calendar's year ("(48)" for the living, "b. 1511", "m. 1236", "† 1901");
// a 29 February event in a common year marked as such.
std::string calendarLine(const EventRecord& record, int calendarYear);

// REQUIRES: a range within 1..12 and a year within 1..9999. One
// MonthContent a month of the range; each record of a month in the range
// lands on exactly one day or, for a date no calendar has (31 April), in
// one note on its month's page (leftOutNote), never moved to another day.
std::vector<MonthContent> calendarMonths(const std::vector<EventRecord>& records,
                                         const CalendarRange& range);

// The notes of the months, in calendar order.
std::vector<std::string> allNotes(const std::vector<MonthContent>& months);

}  // namespace kelvor
