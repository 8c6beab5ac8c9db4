// The weeks of a month as a wall calendar shows them: seven columns from
// the chosen first weekday, the days of the neighbouring months filling the
// first and last week.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "calendar/event_occurrence.h"  // isLeapYear, daysInMonth

namespace kelvor {

// Weekdays count from Sunday = 0 to Saturday = 6.
constexpr int kSunday = 0;
constexpr int kMonday = 1;

// The weekday of a valid date of the Gregorian calendar (proleptic before
// 1582), year 1..9999.
int weekdayOf(int year, int month, int day);

struct GridDay {
  int day = 0;           // 1..31
  bool inMonth = false;  // false for a day of the month before or after
};

// REQUIRES: 1 <= year <= 9999, 1 <= month <= 12, 0 <= firstWeekday <= 6.
// Four to six weeks of seven days each; the month's own days appear once,
// in order, and the first week holds the 1st.
std::vector<std::array<GridDay, 7>> monthWeeks(int year, int month, int firstWeekday);

}  // namespace kelvor
