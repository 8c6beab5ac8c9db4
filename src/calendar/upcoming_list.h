// The upcoming list: the events whose anniversary falls in a window of
// days, in the order they come, each with the weekday and date of that
// occurrence and the years it reaches, or for the dead the year of the
// event ("Mon 24 May 2027  Victoria HANOVER turns 48"). 29 February
// follows the run's rule; a date no calendar has (31 April) never falls in
// a window.
#pragma once

#include <string>
#include <vector>

#include "calendar/event_occurrence.h"
#include "calendar/event_record.h"
#include "core/run_settings.h"

namespace kelvor {

inline constexpr int kMostUpcomingDays = 366;

struct UpcomingEvent {
  CalendarDay day;  // this occurrence
  const EventRecord* record = nullptr;
};

// The day `days` after `day` (days >= 0).
CalendarDay dayAfter(CalendarDay day, int days);

// "Mon", "Tue", ... for a Gregorian day, in the calendar language
// (calendar_words.h); valid until it is chosen again.
const char* weekdayName(const CalendarDay& day);

// REQUIRES: 1 <= days <= kMostUpcomingDays; `from` a calendar day of a year
// from 1 to 9998. The occurrences in from .. from + days - 1, by date; on
// one day in the order of `records` (the lists' calendar order).
std::vector<UpcomingEvent> upcomingEvents(const std::vector<EventRecord>& records, CalendarDay from,
                                          int days, Feb29Rule rule);

// The occurrences upcomingEvents finds among the records of a source, in
// its order, with the records they fall on: only those are kept, so a
// window of a month holds a month's events, not all of them.
struct UpcomingList {
  std::vector<EventRecord> records;  // each record with an occurrence, once
  std::vector<UpcomingEvent> events;
  Status status;  // the source's failure
};
UpcomingList upcomingEventsOf(const RecordSource& source, CalendarDay from, int days,
                              Feb29Rule rule);

// "Mon 24 May 2027  Victoria HANOVER turns 48", "... Henry TUDOR born
// 1511" (longWording in the occurrence's year), the date in the calendar
// language; the name alone when the event's year is unknown.
std::string upcomingLine(const UpcomingEvent& event);

}  // namespace kelvor
