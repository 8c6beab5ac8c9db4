#include "calendar/upcoming_list.h"

#include <algorithm>
#include <tuple>

#include "paf/paf_date.h"

namespace kelvor {

namespace {

bool before(const CalendarDay& a, const CalendarDay& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

}  // namespace

CalendarDay dayAfter(CalendarDay day, int days) {
  while (days > 0) {
    const int left = daysInMonth(day.year, day.month) - day.day;
    if (days <= left) {
      day.day += days;
      break;
    }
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
  static const char* const kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // Sakamoto's method for the Gregorian calendar.
  static const int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int y = day.month < 3 ? day.year - 1 : day.year;
  const int weekday = (y + y / 4 - y / 100 + y / 400 + kMonthOffset[day.month - 1] + day.day) % 7;
  return kNames[weekday];
}

std::vector<UpcomingEvent> upcomingEvents(const std::vector<EventRecord>& records, CalendarDay from,
                                          int days, Feb29Rule rule) {
  const CalendarDay last = dayAfter(from, days - 1);
  std::vector<UpcomingEvent> found;
  for (const EventRecord& record : records) {
    // A window of at most 366 days meets at most the years of its ends; an
    // event has no anniversary before its own year.
    for (int year = std::max(from.year, int{record.year}); year <= last.year; ++year) {
      const std::optional<CalendarDay> day = occurrenceIn(record, year, rule);
      if (!day || before(*day, from) || before(last, *day)) continue;
      found.push_back(UpcomingEvent{*day, &record});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const UpcomingEvent& a, const UpcomingEvent& b) {
    return before(a.day, b.day);
  });
  return found;
}

std::string upcomingLine(const UpcomingEvent& event) {
  const EventRecord& record = *event.record;
  std::string line = std::string(weekdayName(event.day)) + " " + std::to_string(event.day.day) +
                     " " + monthAbbreviation(event.day.month) + " " +
                     std::to_string(event.day.year) + "  " + record.name;
  const std::string years = longWording(eventFactsOf(record), event.day.year);
  if (!years.empty()) line += " " + years;
  return line;
}

}  // namespace kelvor
