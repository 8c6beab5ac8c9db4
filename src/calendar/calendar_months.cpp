/*
 * Turns event records into the lines and notes of each month in a calendar range. Each record is
 * resolved to a day of the range's year: with a day, it becomes a line in that day's list; without
 * one, a note. Records are taken in the order given, so the lines of a day keep that order.
 */
#include "calendar/calendar_months.h"

#include "calendar/calendar_words.h"
#include "calendar/event_occurrence.h"
#include "calendar/month_grid.h"

namespace kelvor {

namespace {

// The first word of a name given first: the first given name, or the
// surname when there is none.
std::string firstWord(const std::string& name) { return name.substr(0, name.find(' ')); }

}  // namespace

std::string dayBoxName(const EventRecord& record) {
  if (record.kind != EventType::Marriages || record.people.size() != 2) return record.name;
  std::string couple;
  for (const RecordPerson& spouse : record.people) {
    const std::string first =
        spouse.firstName.empty() ? firstWord(spouse.givenFirst) : spouse.firstName;
    // A spouse with no name still adds "Unknown", so couple is empty only before the first spouse
    // and " and " lands just between the two.
    couple += (couple.empty() ? "" : " and ") + (first.empty() ? "Unknown" : first);
  }
  return couple;
}

std::string calendarLine(const EventRecord& record, int calendarYear) {
  std::string line = dayBoxName(record);
  const std::string words = dayBoxWording(eventFactsOf(record), calendarYear, calendarWording());
  if (!words.empty()) line += " " + words;
  // In a common year such as 2027 the line cannot stand on its own date, so it names it; in 2028
  // nothing is added.
  if (record.month == 2 && record.day == 29 && !isLeapYear(calendarYear)) {
    line += " (" + dayAndMonth(2, 29) + ")";
  }
  return line;
}

std::vector<MonthContent> calendarMonths(const std::vector<EventRecord>& records,
                                         const CalendarRange& range) {
  std::vector<MonthContent> months;
  for (int month = range.firstMonth; month <= range.lastMonth; ++month) {
    MonthContent& content = months.emplace_back();
    content.year = range.year;
    content.month = month;
  }
  auto monthContent = [&](int month) -> MonthContent* {
    if (month < range.firstMonth || month > range.lastMonth) return nullptr;
    // For a range of months 3 to 5, month 4 is at index 1. The pointer stays valid because months
    // no longer grows.
    return &months[static_cast<size_t>(month - range.firstMonth)];
  };
  for (const EventRecord& record : records) {
    const std::optional<CalendarDay> day = occurrenceIn(record, range.year, range.feb29);
    if (!day) {
      if (MonthContent* content = monthContent(record.month)) {
        content->notes.push_back(leftOutNote(record));
      }
      continue;
    }
    if (MonthContent* content = monthContent(day->month)) {
      content->days[static_cast<size_t>(day->day)].push_back(calendarLine(record, range.year));
      // Pushed together with the line, so that the same index finds both.
      content->records[static_cast<size_t>(day->day)].push_back(&record);
    }
  }
  return months;
}

std::vector<std::string> allNotes(const std::vector<MonthContent>& months) {
  std::vector<std::string> notes;
  for (const MonthContent& month : months)
    notes.insert(notes.end(), month.notes.begin(), month.notes.end());
  return notes;
}

}  // namespace kelvor
