// The family calendar as one web page that opens anywhere, offline and from
// an e-mail attachment: its styles and its script are inside the file, and
// its Content-Security-Policy lets the browser fetch nothing at all.
//
// The page: the title (the tree and the kinds), the events of the next
// days as of the day the page was made, then one section a month with a
// table of weeks (a column per weekday, a row header per week) whose day
// boxes list their events; a crowded box shows its first kShownDayLines
// lines and opens (<details>) to the rest. Every date is a <time datetime>.
// A narrow screen shows the days with events as a list, a printed page one
// month; light or dark as the reader's system is set. The search box, shown
// only when the script runs, narrows the page to the entries holding every
// word typed; "#q=words" at the end of the address does the same on load.
// Without script the whole page shows.
//
// Every text of the database goes out as HTML text (htmlText), so a name
// never becomes markup. The same calendar gives the same bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_layout.h"
#include "calendar/event_occurrence.h"
#include "platform/status.h"
#include "report/output_sink.h"

namespace kelvor {

// `text` (UTF-8) as HTML text, also fit for a quoted attribute value: & < >
// " and ' as character references; a control character (but tab and line
// feed), a C1 control and every byte that is not UTF-8 as U+FFFD.
std::string htmlText(std::string_view text);

// The language tag of a POSIX locale name for the page's lang: "de_DE.UTF-8"
// gives "de-DE", "fr_FR@euro" "fr-FR", "nl" "nl"; "C", "POSIX" and names
// that are no language give "en", the language of the page's own words.
std::string languageTagOf(std::string_view localeName);

// "2027-05-24", the form of <time datetime>.
std::string isoDay(const CalendarDay& day);

inline constexpr int kHtmlUpcomingDays = 30;
inline constexpr size_t kShownDayLines = 4;

struct HtmlUpcoming {
  CalendarDay day;
  std::string date;  // as the upcoming list says it: "Mon 24 May 2027"
  std::string text;  // "Victoria HANOVER turns 208"
};

struct HtmlCalendar {
  std::string language = "en";  // languageTagOf
  std::string title;            // "royal92 birthdays 2027"
  std::string kinds;            // "All Birthdays, All Marriages"
  std::string key;              // what the marks of the day boxes mean (dayBoxKey)
  std::string generator;        // "kelvor 1.0"
  CalendarDay madeOn;           // the day the upcoming events are as of
  int firstWeekday = 1;         // 0 = Sunday
  std::vector<MonthContent> months;
  std::vector<HtmlUpcoming> upcoming;  // the kHtmlUpcomingDays from madeOn
};

// REQUIRES: every month's year 1..9999 and month 1..12. The whole file.
std::string htmlCalendarPage(const HtmlCalendar& calendar);

// Writes the page to the sink, which it leaves open; a failing sink gives
// an IOError with its reason.
Status writeHtmlCalendar(const HtmlCalendar& calendar, OutputSink& sink);

}  // namespace kelvor
