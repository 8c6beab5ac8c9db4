// What the user's locale says about printed calendars: the first day of the
// week (LC_TIME) and the paper size (LC_PAPER).
#pragma once

namespace kelvor {

enum class PaperSize { A4, Letter };

struct CalendarLocale {
  int firstWeekday = 1;  // 0 = Sunday .. 6 = Saturday
  PaperSize paper = PaperSize::A4;
};

// Reads LC_TIME and LC_PAPER of the environment (setlocale with ""), and
// puts the program's locale back as it was. A locale that cannot be loaded
// gives Monday and A4.
CalendarLocale systemCalendarLocale();

// The first weekday from glibc's two numbers: week1stDay, a date written
// as YYYYMMDD that fell on the first day of the week in the locale's
// counting (19971130, a Sunday, in most locales), and firstWeekday, 1-7,
// counted from that day. Numbers out of range give Monday.
int firstWeekdayFrom(long week1stDay, int firstWeekday);

// US Letter for a sheet of about 216 x 279 mm, A4 for anything else.
PaperSize paperFromMillimetres(int width, int height);

}  // namespace kelvor
