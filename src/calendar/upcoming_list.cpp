/*
 * Finds which anniversaries of the records fall in a window of days and words each as a list line.
 * Both searches turn the window into its first and last day, try each record in the years that
 * window touches, and sort what they find by date. One works on records the caller already holds;
 * the other reads a source and keeps the records it needs, so its events point into the list it
 * returns.
 */
#include "calendar/upcoming_list.h"

#include <algorithm>
#include <tuple>

#include "calendar/calendar_words.h"
#include "calendar/month_grid.h"
#include "paf/paf_date.h"

namespace kelvor {

namespace {

bool before(const CalendarDay& a, const CalendarDay& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

}  // namespace

// Goes a month at a time rather than a day at a time. From 30 January with days 3, one day is left
// in the month, so the first pass moves to 1 February with 1 day to go, and the second ends on 2
// February.
CalendarDay dayAfter(CalendarDay day, int days) {
  while (days > 0) {
    const int left = daysInMonth(day.year, day.month) - day.day;
    if (days <= left) {
      day.day += days;
      break;
    }
    // The extra 1 is the step from the month's last day onto the first of the next.
    days -= left + 1;
    day.day = 1;
    if (++day.month > 12) {
      day.month = 1;
      ++day.year;
    }
  }
  return day;
}

const char* weekdayName(const CalendarDay& day) {
  return calendarWeekdayAbbreviation(weekdayOf(day.year, day.month, day.day)).c_str();
}

namespace {

// The days of the record's occurrences in from .. last, in order.
template <class Each>
void forEachOccurrence(const EventRecord& record, CalendarDay from, CalendarDay last,
                       Feb29Rule rule, const Each& each) {
  // A window of at most 366 days meets at most the years of its ends; an
  // event has no anniversary before its own year.
  for (int year = std::max(from.year, int{record.year}); year <= last.year; ++year) {
    const std::optional<CalendarDay> day = occurrenceIn(record, year, rule);
    if (!day || before(*day, from) || before(last, *day)) continue;
    each(*day);
  }
}

void sortByDay(std::vector<UpcomingEvent>& found) {
  // The sort must be stable: occurrences on one day keep the order in which their records came.
  std::stable_sort(found.begin(), found.end(), [](const UpcomingEvent& a, const UpcomingEvent& b) {
    return before(a.day, b.day);
  });
}

}  // namespace

// The events point into `records`, which must outlive them and not be changed meanwhile.
std::vector<UpcomingEvent> upcomingEvents(const std::vector<EventRecord>& records, CalendarDay from,
                                          int days, Feb29Rule rule) {
  // `from` is itself one of the days, so a window of 1 day ends where it starts.
  const CalendarDay last = dayAfter(from, days - 1);
  std::vector<UpcomingEvent> found;
  for (const EventRecord& record : records) {
    forEachOccurrence(record, from, last, rule, [&](const CalendarDay& day) {
      found.push_back(UpcomingEvent{day, &record});
    });
  }
  sortByDay(found);
  return found;
}

UpcomingList upcomingEventsOf(const RecordSource& source, CalendarDay from, int days,
                              Feb29Rule rule) {
  const CalendarDay last = dayAfter(from, days - 1);
  UpcomingList list;
  // The records move while they are kept: each occurrence names its record
  // by number until all are in.
  std::vector<std::pair<CalendarDay, size_t>> found;
  list.status = source([&](const EventRecord& record) {
    bool kept = false;
    forEachOccurrence(record, from, last, rule, [&](const CalendarDay& day) {
      // A record can occur twice in one window: 366 days from 24 May 2026 end on 24 May 2027. It
      // is stored once and both occurrences share its number.
      if (!kept) list.records.push_back(record);
      kept = true;
      found.emplace_back(day, list.records.size() - 1);
    });
    return true;
  });
  // From here on `records` must not grow, or these pointers would dangle.
  for (const auto& [day, at] : found) list.events.push_back(UpcomingEvent{day, &list.records[at]});
  sortByDay(list.events);
  return list;
}

std::string upcomingLine(const UpcomingEvent& event) {
  const EventRecord& record = *event.record;
  std::string line =
      weekdayAndDate(event.day.year, event.day.month, event.day.day) + "  " + record.name;
  const std::string years = longWording(eventFactsOf(record), event.day.year, calendarWording());
  if (!years.empty()) line += " " + years;
  return line;
}

}  // namespace kelvor
