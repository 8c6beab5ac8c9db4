#include "platform/calendar_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace kelvor {

namespace {

// The weekday of a proleptic Gregorian date, Sunday = 0.
int weekdayOfDate(int year, int month, int day) {
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

long langinfoNumber(locale_t locale, nl_item item) {
  // glibc hands these items back as a 32-bit word in the pointer's place.
  return static_cast<long>(
      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(nl_langinfo_l(item, locale))));
}

}  // namespace

int firstWeekdayFrom(long week1stDay, int firstWeekday) {
  const int year = static_cast<int>(week1stDay / 10000);
  const int month = static_cast<int>(week1stDay / 100 % 100);
  const int day = static_cast<int>(week1stDay % 100);
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31) return 1;
  if (firstWeekday < 1 || firstWeekday > 7) return 1;
  return (weekdayOfDate(year, month, day) + firstWeekday - 1) % 7;
}

PaperSize paperFromMillimetres(int width, int height) {
  const bool letter = std::abs(width - 216) <= 2 && std::abs(height - 279) <= 2;
  return letter ? PaperSize::Letter : PaperSize::A4;
}

CalendarLocale systemCalendarLocale() {
  CalendarLocale result;
  // A locale object of its own, so the program's global locale (the
  // terminal's) is left alone.
  locale_t time = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (time != static_cast<locale_t>(0)) {
    result.firstWeekday = firstWeekdayFrom(langinfoNumber(time, _NL_TIME_WEEK_1STDAY),
                                           *nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, time));
    freelocale(time);
  }
  locale_t paper = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(0));
  if (paper != static_cast<locale_t>(0)) {
    result.paper = paperFromMillimetres(static_cast<int>(langinfoNumber(paper, _NL_PAPER_WIDTH)),
                                        static_cast<int>(langinfoNumber(paper, _NL_PAPER_HEIGHT)));
    freelocale(paper);
  }
  return result;
}

}  // namespace kelvor
