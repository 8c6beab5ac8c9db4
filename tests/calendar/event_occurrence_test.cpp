// The day an event falls on in a given year, the 29 February rule, dates no
// calendar has, and the years reached.
#include "calendar/event_occurrence.h"

#include <gtest/gtest.h>

namespace kelvor::testing {
namespace {

// Builds a record whose text and numbers agree, as leftOutNote prints dateText while occurrenceIn
// needs the numbers. Impossible days such as 31 April are taken as given; judging them is left to
// the functions tested.
EventRecord recordOn(int day, int month, int year) {
  EventRecord record;
  record.day = static_cast<int16_t>(day);
  record.month = static_cast<int16_t>(month);
  record.year = static_cast<int16_t>(year);
  record.dateText =
      std::to_string(day) + " " + monthAbbreviation(month) + " " + std::to_string(year);
  record.name = "John SMITH";
  record.recordNumber = 12;
  return record;
}

// eventYear is the year the event happened, 0 if unknown; year is the one it is looked for in. An
// empty expected value means the event falls on no day at all.
struct OccurrenceCase {
  const char* what;
  int day, month, eventYear;
  int year;
  Feb29Rule rule;
  std::optional<CalendarDay> expected;
};

// The event's own year decides whether 29 February existed: 1700 had one in the Julian calendar
// only, 1901 in neither, so the latter is left out even in the leap year 2028. The year asked for
// then decides whether the rule applies: 2100 is divisible by 100 but not by 400, so it moves to 1
// March, while 2000 keeps the 29th. Years outside 1 to 9999 give nothing.
TEST(EventOccurrence, FallsOnItsDayOrByTheFeb29RuleAndNeverMoves) {
  const OccurrenceCase cases[] = {
      {"an ordinary day", 24, 5, 1819, 2027, Feb29Rule::Feb28, CalendarDay{2027, 5, 24}},
      {"29 Feb in a leap year", 29, 2, 1820, 2028, Feb29Rule::Feb28, CalendarDay{2028, 2, 29}},
      {"29 Feb, feb28 rule", 29, 2, 1820, 2027, Feb29Rule::Feb28, CalendarDay{2027, 2, 28}},
      {"29 Feb, mar1 rule", 29, 2, 1820, 2027, Feb29Rule::Mar1, CalendarDay{2027, 3, 1}},
      {"29 Feb in 2100 (no leap year)", 29, 2, 1820, 2100, Feb29Rule::Mar1,
       CalendarDay{2100, 3, 1}},
      {"29 Feb in 2000 (a leap year)", 29, 2, 1820, 2000, Feb29Rule::Feb28,
       CalendarDay{2000, 2, 29}},
      {"29 Feb of 1700, a Julian leap year", 29, 2, 1700, 2027, Feb29Rule::Feb28,
       CalendarDay{2027, 2, 28}},
      {"29 Feb of an unknown year", 29, 2, 0, 2028, Feb29Rule::Feb28, CalendarDay{2028, 2, 29}},
      {"29 Feb 1901: no calendar has it", 29, 2, 1901, 2028, Feb29Rule::Feb28, std::nullopt},
      {"31 Apr", 31, 4, 1850, 2027, Feb29Rule::Feb28, std::nullopt},
      {"30 Feb", 30, 2, 1850, 2028, Feb29Rule::Mar1, std::nullopt},
      {"31 Nov", 31, 11, 1850, 2027, Feb29Rule::Feb28, std::nullopt},
      {"31 Dec", 31, 12, 1850, 2027, Feb29Rule::Feb28, CalendarDay{2027, 12, 31}},
      {"year 1", 1, 1, 0, 1, Feb29Rule::Feb28, CalendarDay{1, 1, 1}},
      {"year 9999", 31, 12, 4095, 9999, Feb29Rule::Feb28, CalendarDay{9999, 12, 31}},
      {"year 0 has no calendar day", 1, 1, 1900, 0, Feb29Rule::Feb28, std::nullopt},
      {"year 10000 has none", 1, 1, 1900, 10000, Feb29Rule::Feb28, std::nullopt},
  };
  for (const OccurrenceCase& c : cases) {
    EXPECT_EQ(occurrenceIn(recordOn(c.day, c.month, c.eventYear), c.year, c.rule), c.expected)
        << c.what;
  }
}

// A plain difference of years, 2027 - 1819 = 208. An event later than the year asked for gives no
// value rather than -1, and so does an unknown year; 0 is a real answer, the year of the event
// itself.
TEST(EventOccurrence, YearsReachedCountFromTheEventsYear) {
  EXPECT_EQ(yearsReachedIn(recordOn(24, 5, 1819), 2027), 208);
  EXPECT_EQ(yearsReachedIn(recordOn(24, 5, 2027), 2027), 0);
  EXPECT_EQ(yearsReachedIn(recordOn(24, 5, 2028), 2027), std::nullopt);
  EXPECT_EQ(yearsReachedIn(recordOn(24, 5, 0), 2027), std::nullopt);
}

// The kind of event picks the label of the number: MRIN for a marriage, RIN for a person.
TEST(EventOccurrence, TheNoteNamesTheDateThePersonAndTheRecord) {
  EXPECT_EQ(leftOutNote(recordOn(31, 4, 1850)),
            "31 Apr 1850 of John SMITH (RIN 12) is left out: no calendar has that day.");
  EventRecord marriage = recordOn(30, 2, 1900);
  marriage.kind = EventType::Marriages;
  marriage.name = "John SMITH and Ann JONES";
  marriage.recordNumber = 3;
  EXPECT_EQ(leftOutNote(marriage),
            "30 Feb 1900 of John SMITH and Ann JONES (MRIN 3) is left out: no calendar has "
            "that day.");
}

// 2000 and 1900 tell the century rule apart: both are divisible by 100, only 2000 by 400.
TEST(EventOccurrence, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(isLeapYear(2028));
  EXPECT_TRUE(isLeapYear(2000));
  EXPECT_FALSE(isLeapYear(1900));
  EXPECT_FALSE(isLeapYear(2027));
  EXPECT_EQ(daysInMonth(2028, 2), 29);
  EXPECT_EQ(daysInMonth(2027, 2), 28);
  EXPECT_EQ(daysInMonth(2027, 4), 30);
  // A month outside the year has no days, so a check of day against length fails for it without a
  // special case.
  EXPECT_EQ(daysInMonth(2027, 13), 0);
}

}  // namespace
}  // namespace kelvor::testing
