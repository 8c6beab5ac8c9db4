/*
 * Sorts events onto calendar pages in two passes: calendarMonths first makes one empty page for
 * each month of the range, then takes the events one by one. An event without a day or month is
 * only counted, an impossible date becomes a note, and the rest go through occurrence to a day
 * box. dateExists has to run before occurrence, which adjusts nothing but 29 February.
 */
#include "report/calendar_months.h"

#include "report/month_grid.h"

namespace kelvor {

namespace {

// The month is checked before daysInMonth is asked about it. 29 February 2023 fails, while 29
// February with year 0 passes, because 2000 is a leap year.
bool dateExists(const CalendarEvent& e) {
  if (e.month < 1 || e.month > 12 || e.day < 1) return false;
  // Without a year the day only has to exist in some year.
  return e.day <= (e.year > 0 ? daysInMonth(e.year, e.month) : daysInMonth(2000, e.month));
}

std::string dateText(const CalendarEvent& e) {
  std::string text = std::to_string(e.day) + " " + monthName(e.month);
  return e.year > 0 ? text + " " + std::to_string(e.year) : text;
}

// The month and day the event falls on in `year`.
std::pair<int, int> occurrence(const CalendarEvent& e, int year, bool feb29OnMarch1) {
  if (e.month == 2 && e.day == 29 && !isLeapYear(year)) {
    return feb29OnMarch1 ? std::pair{3, 1} : std::pair{2, 28};
  }
  return {e.month, e.day};
}

}  // namespace

std::string calendarLine(const CalendarEvent& event, int calendarYear) {
  // An unknown year gives 0, just as the event's own year does, so both print the bare name; 1950
  // in a calendar for 2000 gives 50.
  const int reached = event.year > 0 ? calendarYear - event.year : 0;
  const std::string year = event.year > 0 ? std::to_string(event.year) : "";
  switch (event.kind) {
    case CalendarKind::Birth:
    case CalendarKind::Marriage:
      return reached > 0 ? event.name + " " + std::to_string(reached) : event.name;
    case CalendarKind::Death:
      return event.name + ", died" + (year.empty() ? "" : " " + year);
    case CalendarKind::Burial:
      return event.name + ", buried" + (year.empty() ? "" : " " + year);
  }
  return event.name;
}

std::vector<MonthContent> calendarMonths(const std::vector<CalendarEvent>& events,
                                         const CalendarRange& range) {
  std::vector<MonthContent> months;
  for (int month = range.firstMonth; month <= range.lastMonth; ++month) {
    MonthContent& content = months.emplace_back();
    content.year = range.year;
    content.month = month;
  }
  auto monthContent = [&](int month) -> MonthContent* {
    if (month < range.firstMonth || month > range.lastMonth) return nullptr;
    return &months[static_cast<size_t>(month - range.firstMonth)];
  };
  int undated = 0;
  for (const CalendarEvent& event : events) {
    // Comes before dateExists, which would refuse these too, but under a month that may not exist.
    if (event.month < 1 || event.month > 12 || event.day < 1) {
      ++undated;
      continue;
    }
    if (!dateExists(event)) {
      if (MonthContent* content = monthContent(event.month)) {
        content->notes.push_back("Left out, no such date: " + dateText(event) + ", " +
                                 calendarLine(event, range.year));
      }
      continue;
    }
    const auto [month, day] = occurrence(event, range.year, range.feb29OnMarch1);
    // Looks up the month after the move, so a calendar starting in March still shows a 29 February
    // event placed on 1 March.
    MonthContent* content = monthContent(month);
    if (content == nullptr) continue;
    std::string line = calendarLine(event, range.year);
    if (month != event.month || day != event.day) line += " (29 February)";
    content->days[static_cast<size_t>(day)].push_back(line);
  }
  // A range whose first month lies after its last leaves no page to carry the note.
  if (undated > 0 && !months.empty()) {
    months.front().notes.push_back(
        undated == 1 ? "1 event has no day or month and is not shown."
                     : std::to_string(undated) + " events have no day or month and are not shown.");
  }
  return months;
}

}  // namespace kelvor
