/*
 * Checks which anniversaries fall in a run of days, in what order they come and how each is
 * worded. Records built by a small helper go through upcomingEvents, each result is turned into
 * text by upcomingLine, and the whole list of lines is compared, so a wrong order fails as surely
 * as a wrong date or age. The first test runs a table of windows over one fixed set of records;
 * the others cover the wording for each kind of event and the day arithmetic by itself.
 */
#include "calendar/upcoming_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvor {
namespace {

// The arguments run day, month, year, the reverse of CalendarDay's year, month, day; all are plain
// ints, so a swapped pair would still compile.
EventRecord event(const char* name, int day, int month, int year,
                  EventType kind = EventType::Birthdays) {
  EventRecord r;
  r.kind = kind;
  r.name = name;
  r.day = static_cast<int16_t>(day);
  r.month = static_cast<int16_t>(month);
  r.year = static_cast<int16_t>(year);
  return r;
}

// One event of each awkward day, in calendar order as TEMP.DAT has them.
std::vector<EventRecord> awkwardDays() {
  // The order counts when two events share a day: the expected lines put Leap Day after Last Of
  // February under the 28 February rule, and before First Of March under the 1 March rule. Year 0
  // stands for an unknown year, and its line carries no age.
  return {
      event("New Year", 1, 1, 1900),     event("Last Of February", 28, 2, 1950),
      event("Leap Day", 29, 2, 1904),    event("First Of March", 1, 3, 1960),
      event("No Such Day", 31, 4, 1850), event("Victoria HANOVER", 24, 5, 1819),
      event("Christmas", 25, 12, 2000),  event("Year Unknown", 30, 12, 0),
      event("Old Year", 31, 12, 1999),
  };
}

std::vector<std::string> window(int year, int month, int day, int days, Feb29Rule rule) {
  // A named local outlives the loop below, so the records are still there while each line is made,
  // even if an UpcomingEvent refers back to them.
  std::vector<EventRecord> records = awkwardDays();
  std::vector<std::string> lines;
  for (const UpcomingEvent& e :
       upcomingEvents(records, CalendarDay{year, month, day}, days, rule)) {
    lines.push_back(upcomingLine(e));
  }
  return lines;
}

// Every expected line was worked out by hand with a printed calendar.
TEST(UpcomingList, WindowsAcrossTheYearEndAndTwentyNinthFebruary) {
  using V = std::vector<std::string>;
  const struct {
    const char* label;
    // The start day counts as the first of the days: 9 days from 20 February end on 28 February,
    // and 1 day is the start day alone. So 366 days from 1 March 2027 end on 29 February 2028, and
    // First Of March is listed once.
    int year, month, day, days;
    // Moves 29 February only in common years; in 2028 Leap Day keeps its own day. It does not
    // touch other impossible dates: 31 April is not carried to 1 May even under Mar1.
    Feb29Rule rule;
    V expected;
  } cases[] = {
      {"across the year end", 2027, 12, 25, 14, Feb29Rule::Feb28,
       V{"Sat 25 Dec 2027  Christmas turns 27", "Thu 30 Dec 2027  Year Unknown",
         "Fri 31 Dec 2027  Old Year turns 28", "Sat 1 Jan 2028  New Year turns 128"}},
      {"one day, the last of the year", 2027, 12, 31, 1, Feb29Rule::Feb28,
       V{"Fri 31 Dec 2027  Old Year turns 28"}},
      {"leap year: 29 February is its own day", 2028, 2, 27, 4, Feb29Rule::Feb28,
       V{"Mon 28 Feb 2028  Last Of February turns 78", "Tue 29 Feb 2028  Leap Day turns 124",
         "Wed 1 Mar 2028  First Of March turns 68"}},
      {"common year, 28 February rule", 2027, 2, 27, 3, Feb29Rule::Feb28,
       V{"Sun 28 Feb 2027  Last Of February turns 77", "Sun 28 Feb 2027  Leap Day turns 123",
         "Mon 1 Mar 2027  First Of March turns 67"}},
      {"common year, 1 March rule", 2027, 2, 27, 3, Feb29Rule::Mar1,
       V{"Sun 28 Feb 2027  Last Of February turns 77", "Mon 1 Mar 2027  Leap Day turns 123",
         "Mon 1 Mar 2027  First Of March turns 67"}},
      {"window ending on 28 February of a common year", 2027, 2, 20, 9, Feb29Rule::Feb28,
       V{"Sun 28 Feb 2027  Last Of February turns 77", "Sun 28 Feb 2027  Leap Day turns 123"}},
      {"31 April never falls in a window", 2027, 4, 28, 7, Feb29Rule::Mar1, V{}},
      {"the worked example", 2027, 5, 20, 14, Feb29Rule::Feb28,
       V{"Mon 24 May 2027  Victoria HANOVER turns 208"}},
      {"366 days from 1 March end on 29 February of a leap year", 2027, 3, 1, 366, Feb29Rule::Feb28,
       V{"Mon 1 Mar 2027  First Of March turns 67", "Mon 24 May 2027  Victoria HANOVER turns 208",
         "Sat 25 Dec 2027  Christmas turns 27", "Thu 30 Dec 2027  Year Unknown",
         "Fri 31 Dec 2027  Old Year turns 28", "Sat 1 Jan 2028  New Year turns 128",
         "Mon 28 Feb 2028  Last Of February turns 78", "Tue 29 Feb 2028  Leap Day turns 124"}},
      {"366 days from 2 March of a common year", 2026, 3, 2, 366, Feb29Rule::Mar1,
       V{"Sun 24 May 2026  Victoria HANOVER turns 207", "Fri 25 Dec 2026  Christmas turns 26",
         "Wed 30 Dec 2026  Year Unknown", "Thu 31 Dec 2026  Old Year turns 27",
         "Fri 1 Jan 2027  New Year turns 127", "Sun 28 Feb 2027  Last Of February turns 77",
         "Mon 1 Mar 2027  Leap Day turns 123", "Mon 1 Mar 2027  First Of March turns 67"}},
      {"an empty window", 2027, 6, 1, 30, Feb29Rule::Feb28, V{}},
      {"no anniversary before the event's own year", 1, 5, 22, 7, Feb29Rule::Feb28, V{}},
      {"nor in the years before it", 1818, 5, 20, 14, Feb29Rule::Feb28, V{}},
  };
  for (const auto& c : cases) {
    // EXPECT_EQ lets the remaining cases run after a failure, and the label tells which one
    // failed.
    EXPECT_EQ(window(c.year, c.month, c.day, c.days, c.rule), c.expected) << c.label;
  }
}

TEST(UpcomingList, YearsOfEachKind) {
  // Deliberately out of calendar order, 10 February coming first, while the expected lines run by
  // date: the sorting has to come from upcomingEvents. All four fall within the 30 days from 20
  // January, which end on 18 February. The number is the difference of the years, as in 2027 -
  // 1840 = 187 years married.
  std::vector<EventRecord> records = {
      event("Albert SAXE-COBURG and Victoria HANOVER", 10, 2, 1840, EventType::Marriages),
      event("Victoria HANOVER", 22, 1, 1901, EventType::Deaths),
      event("Victoria HANOVER", 2, 2, 1901, EventType::Burials),
      event("Edith PENROSE", 1, 2, 2026, EventType::Birthdays),
  };
  std::vector<std::string> lines;
  for (const UpcomingEvent& e :
       upcomingEvents(records, CalendarDay{2027, 1, 20}, 30, Feb29Rule::Feb28)) {
    lines.push_back(upcomingLine(e));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Fri 22 Jan 2027  Victoria HANOVER died 126 years ago",
                       "Mon 1 Feb 2027  Edith PENROSE turns 1",
                       "Tue 2 Feb 2027  Victoria HANOVER buried 126 years ago",
                       "Wed 10 Feb 2027  Albert SAXE-COBURG and Victoria HANOVER 187 years married",
                   }));
}

TEST(UpcomingList, DaysAndWeekdays) {
  // The count is of days to step forward, so the last day of a 14-day window is 13 after its
  // first.
  EXPECT_EQ(dayAfter(CalendarDay{2027, 12, 25}, 13), (CalendarDay{2028, 1, 7}));
  EXPECT_EQ(dayAfter(CalendarDay{2028, 2, 28}, 1), (CalendarDay{2028, 2, 29}));
  EXPECT_EQ(dayAfter(CalendarDay{2027, 2, 28}, 1), (CalendarDay{2027, 3, 1}));
  EXPECT_EQ(dayAfter(CalendarDay{2027, 1, 1}, 365), (CalendarDay{2028, 1, 1}));
  EXPECT_STREQ(weekdayName(CalendarDay{2027, 5, 24}), "Mon");
  EXPECT_STREQ(weekdayName(CalendarDay{2028, 2, 29}), "Tue");
  EXPECT_STREQ(weekdayName(CalendarDay{1819, 5, 24}), "Mon");
  EXPECT_STREQ(weekdayName(CalendarDay{2000, 1, 1}), "Sat");
}

}  // namespace
}  // namespace kelvor
