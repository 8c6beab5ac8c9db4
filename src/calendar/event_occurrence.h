// An event in a given year: the day it falls on (29 February by the
// run's rule), the age reached or years married, what its wording rests
// on, and the note that names a date no calendar has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "calendar/event_record.h"
#include "core/run_settings.h"
#include "report/event_wording.h"

namespace kelvor {

struct CalendarDay {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  bool operator==(const CalendarDay&) const = default;
};

// Gregorian leap years.
bool isLeapYear(int year);
int daysInMonth(int year, int month);

// The day the event recurs on in `year` (1 to 9999): its own day and
// month, or for 29 February in a year without one 28 February
// (Feb29Rule::Feb28) or 1 March (Feb29Rule::Mar1). Nothing for a date no
// calendar has (see EventRecord::onCalendarDay), which is never moved to
// another day.
std::optional<CalendarDay> occurrenceIn(const EventRecord& record, int year, Feb29Rule rule);

// The age reached, or the years married, in `year`: year minus the
// event's year. Nothing when the event's year is unknown (0) or later.
std::optional<int> yearsReachedIn(const EventRecord& record, int year);

// What the wording of the record rests on: with longWording,
// dayBoxWording and yearWording (report/event_wording.h) the phrase of an
// occurrence in a reference year.
EventFacts eventFactsOf(const EventRecord& record);

// "31 Apr 1850 of John SMITH (RIN 12) is left out: no calendar has that
// day." for a record whose date is not on a calendar day.
std::string leftOutNote(const EventRecord& record);

}  // namespace kelvor
