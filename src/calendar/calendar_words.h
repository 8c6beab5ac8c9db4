// The words of the calendar outputs (the PDF month calendar and the
// upcoming list) in the family's language, chosen as any program chooses
// one: the calendar's own words through gettext (text domain "kelvor",
// LANGUAGE and LC_MESSAGES), the names of months and weekdays from LC_TIME
// (glibc's data), and dates in the order a translator gave for the
// language ("24 May 2027", "24. Mai 2027", "24 de mayo de 2027").
//
// The program's global locale is never changed for them: the language
// lives in a locale object of its own, used only while a word or a date is
// looked up, so the full-screen program and its lists stay English
// whatever the locale. Until chooseCalendarLanguage is called, and in the
// C locale, every word and name is the English one.
//
// Everything returned is UTF-8, whatever the locale's character set.
#pragma once

#include <string>
#include <vector>

#include "report/event_wording.h"

namespace kelvor {

// The text domain of the translations: share/locale/<language>/
// LC_MESSAGES/kelvor.mo, looked for beside the program's own file (in
// share/locale below its directory, then in ../share/locale), as the
// modules are.
inline constexpr const char* kTextDomain = "kelvor";

// The locales of a language, by category. A module keeps a copy of these
// functions of its own (calendar/modules.h): it is handed the program's
// choice and chooses the same.
struct CalendarLanguage {
  bool chosen = false;   // false: English, without a lookup
  std::string time;      // the LC_TIME locale's name
  std::string messages;  // the LC_MESSAGES locale's name
  bool operator==(const CalendarLanguage&) const = default;
};

// REQUIRES: no calendar output is being written, in any thread.
// `localeName` as setlocale takes it: "" for the environment's (for each
// category LC_ALL, then LC_TIME or LC_MESSAGES, then LANG, then "C";
// LANGUAGE as gettext reads it), "C" for English, or a name such as
// "de_DE.UTF-8". A category whose locale is not installed stays English.
void chooseCalendarLanguage(const char* localeName);
void chooseCalendarLanguage(const CalendarLanguage& language);
// The language chosen last; not chosen before the first choice.
CalendarLanguage chosenCalendarLanguage();

// REQUIRES as for chooseCalendarLanguage. Speaks `localeName` for its
// life, then the language chosen before it: for the screens of the
// full-screen program, which are English whatever the calendar language.
class ScopedCalendarLanguage {
 public:
  explicit ScopedCalendarLanguage(const char* localeName) : saved_(chosenCalendarLanguage()) {
    chooseCalendarLanguage(localeName);
  }
  ~ScopedCalendarLanguage() { chooseCalendarLanguage(saved_); }
  ScopedCalendarLanguage(const ScopedCalendarLanguage&) = delete;
  ScopedCalendarLanguage& operator=(const ScopedCalendarLanguage&) = delete;

 private:
  CalendarLanguage saved_;
};

// The translation of `english` in the calendar language, or `english`
// itself when there is none. xgettext finds the words by these names and
// calendarWord's (the `pot` target).
std::string calendarText(const char* english);
// The same for a text that needs a context to be told apart (pgettext).
std::string calendarTextIn(const char* context, const char* english);
// The form for `count` (ngettext): `one` or `many` in English.
std::string calendarPlural(const char* one, const char* many, unsigned long count);

// The event phrases of report/event_wording.h in the calendar language:
// calendarText and calendarPlural, English until a language is chosen.
// Every calendar output passes it to longWording, dayBoxWording,
// dayBoxKey, yearWording and livingWording.
Wording calendarWording();

// Marks `english` for the catalogues where its translation is looked up
// later, by calendarText on a text known only then (gettext_noop); gives
// it back as it is.
constexpr const char* calendarWord(const char* english) { return english; }

// `pattern` with its "%s" filled in by `values` in order; "%1$s", "%2$s"
// name a value by its place, so that a translation may reorder them; "%%"
// is "%". A value that is not there is empty.
std::string filledIn(const std::string& pattern, const std::vector<std::string>& values);

// The names of LC_TIME: month 1..12, weekday 0 (Sunday)..6; the empty text
// outside those. They stay valid until the language is chosen again.
// A month standing alone, as a title names it ("May", "Mai", "mayo"; in
// some languages another form than inside a date).
const std::string& calendarMonthName(int month);
const std::string& calendarMonthAbbreviation(int month);      // "May", "Mai", "may"
const std::string& calendarWeekdayName(int weekday);          // "Monday", "Montag", "lundi"
const std::string& calendarWeekdayAbbreviation(int weekday);  // "Mon", "Mo", "lun."

// REQUIRES: a calendar day, year 1..9999. The date set by a strftime
// format in the language's names: %a %A %b %B %OB %d %-d %e %m %Y and the
// others of strftime; a conversion that needs a time of day has midnight.
std::string formattedDate(const std::string& format, int year, int month, int day);

// REQUIRES: a calendar day, year 1..9999. The dates of the calendar
// outputs, each in the format its translation gives (a separate one for
// the first of a month, the French "1er mai").
// "24 May", "24. Mai", "24 mai", "24 de mayo", "24 mei".
std::string dayAndMonth(int month, int day);
// "24 May 2027", "24. Mai 2027", "24 mai 2027", "24 de mayo de 2027".
std::string fullDate(int year, int month, int day);
// "Mon 24 May 2027", "Mo, 24. Mai 2027", "lun. 24 mai 2027".
std::string weekdayAndDate(int year, int month, int day);
// A month's page title, begun with a capital letter as a heading is:
// "May 2027", "Mai 2027", "Mayo 2027".
std::string monthHeading(int year, int month);

// The text with its first letter a capital, in the calendar language's
// letters ("lundi" gives "Lundi").
std::string capitalised(const std::string& text);

}  // namespace kelvor
