/*
 * Places a recorded event in a chosen year and words the note for a date that no calendar has.
 * occurrenceIn first asks the record whether its date is a calendar day, then moves a leap day
 * where the chosen year has none. Nothing here keeps state, so the calls need no order.
 */
#include "calendar/event_occurrence.h"

namespace kelvor {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<CalendarDay> occurrenceIn(const EventRecord& record, int year, Feb29Rule rule) {
  if (!record.onCalendarDay() || year < 1 || year > 9999) return std::nullopt;
  // The leap test is on the asked year, not the event's: 29 Feb 1820 stays 29 February in 2024 and
  // moves only in a year such as 2023.
  if (record.month == 2 && record.day == 29 && !isLeapYear(year)) {
    return rule == Feb29Rule::Mar1 ? CalendarDay{year, 3, 1} : CalendarDay{year, 2, 28};
  }
  return CalendarDay{year, record.month, record.day};
}

std::optional<int> yearsReachedIn(const EventRecord& record, int year) {
  if (record.year <= 0 || record.year > year) return std::nullopt;
  return year - record.year;
}

EventFacts eventFactsOf(const EventRecord& record) {
  EventFacts facts;
  facts.kind = record.kind;
  facts.year = record.year;
  facts.living =
      record.living && (record.kind == EventType::Birthdays || record.kind == EventType::Marriages);
  facts.christening = record.christening;
  return facts;
}

std::string leftOutNote(const EventRecord& record) {
  const char* identifier = record.kind == EventType::Marriages ? "MRIN" : "RIN";
  return record.dateText + " of " + record.name + " (" + identifier + " " +
         std::to_string(record.recordNumber) + ") is left out: no calendar has that day.";
}

}  // namespace kelvor
