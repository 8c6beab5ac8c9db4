#include "calendar/month_grid.h"

namespace kelvor {

int weekdayOf(int year, int month, int day) {
  // Sakamoto's method: January and February count as months of the year
  // before, so the leap day falls at the end of the counted year.
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

std::vector<std::array<GridDay, 7>> monthWeeks(int year, int month, int firstWeekday) {
  const int lead = (weekdayOf(year, month, 1) - firstWeekday + 7) % 7;
  const int length = daysInMonth(year, month);
  const int before = month == 1 ? 31 : daysInMonth(year, month - 1);
  std::vector<std::array<GridDay, 7>> weeks;
  for (int cell = -lead; cell < length; cell += 7) {
    std::array<GridDay, 7> week;
    for (int column = 0; column < 7; ++column) {
      const int index = cell + column;  // 0 is the 1st of the month
      if (index < 0) {
        week[column] = {before + index + 1, false};
      } else if (index >= length) {
        week[column] = {index - length + 1, false};
      } else {
        week[column] = {index + 1, true};
      }
    }
    weeks.push_back(week);
  }
  return weeks;
}

}  // namespace kelvor
