// From the selected events to what each month of the wall calendar shows:
// one line per event on the day it falls on in the calendar's year, and
// notes for the events no day box can take.
#pragma once

#include <string>
#include <vector>

#include "report/calendar_layout.h"

namespace kelvor {

enum class CalendarKind { Birth, Marriage, Death, Burial };

struct CalendarEvent {
  CalendarKind kind = CalendarKind::Birth;
  int day = 0, month = 0, year = 0;  // the event's own date; 0 = unknown
  std::string name;  // UTF-8, given names first ("Albert and Victoria" for a couple)
};

struct CalendarRange {
  int year = 2000;  // the calendar's year, 1..9999
  int firstMonth = 1, lastMonth = 12;
  bool feb29OnMarch1 = false;  // in a common year: 29 February on 1 March, not 28 February
};

// The line of an event in its day box: the name, then the age reached or
// the years married in the calendar's year (nothing for the year of the
// event itself or before it); deaths and burials marked with their year.
std::string calendarLine(const CalendarEvent& event, int calendarYear);

// REQUIRES: range within 1..12, year 1..9999. One MonthContent a month of
// the range; each event of a month in the range lands on exactly one day
// or in exactly one note. A date no calendar has (31 April, 29 February of
// a common year) is left out and named in a note on its month's page,
// never moved; an event without a day or a month is counted in one note.
std::vector<MonthContent> calendarMonths(const std::vector<CalendarEvent>& events,
                                         const CalendarRange& range);

}  // namespace kelvor
