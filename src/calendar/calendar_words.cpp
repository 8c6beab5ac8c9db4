#include "calendar/calendar_words.h"

#include <langinfo.h>
#include <libintl.h>
#include <locale.h>
#include <unistd.h>
#include <wchar.h>
#include <wctype.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "calendar/month_grid.h"
#include "platform/cp437.h"  // appendUtf8

#ifndef KELVOR_LOCALE_DIRECTORIES
#define KELVOR_LOCALE_DIRECTORIES "share/locale:../share/locale"
#endif

namespace kelvor {

namespace {

constexpr locale_t kNoLocale = static_cast<locale_t>(0);

// The language in force: its locale object, whether gettext is asked
// (not before a language is chosen: English needs no lookup), and the
// names of LC_TIME in UTF-8.
struct Language {
  locale_t locale = kNoLocale;
  CalendarLanguage choice;
  std::array<std::string, 12> months, monthsInDates, monthAbbreviations;
  std::array<std::string, 7> weekdays, weekdayAbbreviations;
};

std::string utf8Of(const wchar_t* text) {
  std::string out;
  for (; text != nullptr && *text != L'\0'; ++text) appendUtf8(out, static_cast<char32_t>(*text));
  return out;
}

// The wide names glibc keeps beside the ones in the locale's character set.
std::string wideName(locale_t locale, int item) {
  return utf8Of(
      reinterpret_cast<const wchar_t*>(nl_langinfo_l(static_cast<nl_item>(item), locale)));
}

void readNames(Language& language) {
  for (int m = 0; m < 12; ++m) {
    language.months[m] = wideName(language.locale, _NL_WALTMON_1 + m);
    language.monthsInDates[m] = wideName(language.locale, _NL_WMON_1 + m);
    language.monthAbbreviations[m] = wideName(language.locale, _NL_WABMON_1 + m);
  }
  for (int d = 0; d < 7; ++d) {
    language.weekdays[d] = wideName(language.locale, _NL_WDAY_1 + d);
    language.weekdayAbbreviations[d] = wideName(language.locale, _NL_WABDAY_1 + d);
  }
}

// Letters are read as UTF-8 (for capitals) whatever the environment's
// character set, since every word is handed on in UTF-8.
locale_t englishLocale() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", kNoLocale);
  return locale != kNoLocale ? locale : newlocale(LC_ALL_MASK, "C", kNoLocale);
}

Language& current() {
  static Language language = [] {
    Language english;
    english.locale = englishLocale();
    readNames(english);
    return english;
  }();
  return language;
}

// The environment's locale of a category, as POSIX resolves it.
std::string environmentLocale(const char* category) {
  for (const char* variable : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// The locale with one more category taken from `name`; `base` itself when
// that category's locale is not installed (newlocale leaves it alone then).
locale_t withCategory(locale_t base, int mask, const char* name) {
  const locale_t changed = newlocale(mask, name, base);
  return changed != kNoLocale ? changed : base;
}

// The first directory of KELVOR_LOCALE_DIRECTORIES, relative to the
// directory of the program's own file, that exists; empty when none does
// (gettext then looks in the system's directory).
std::string localeDirectory() {
  std::array<char, 4096> buffer{};
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return {};
  const std::string program(buffer.data(), static_cast<size_t>(length));
  const std::string origin = program.substr(0, program.rfind('/') + 1);
  const std::string relative = KELVOR_LOCALE_DIRECTORIES;
  for (size_t start = 0; start < relative.size();) {
    size_t end = relative.find(':', start);
    if (end == std::string::npos) end = relative.size();
    const std::filesystem::path directory =
        std::filesystem::path(origin + relative.substr(start, end - start)).lexically_normal();
    std::error_code error;
    if (std::filesystem::is_directory(directory, error)) return directory.string();
    start = end + 1;
  }
  return {};
}

void bindTextDomainOnce() {
  static const bool bound = [] {
    const std::string directory = localeDirectory();
    if (!directory.empty()) bindtextdomain(kTextDomain, directory.c_str());
    bind_textdomain_codeset(kTextDomain, "UTF-8");
    return true;
  }();
  (void)bound;
}

// gettext reads the LC_MESSAGES of the thread's locale, which is the
// language's only while it looks the word up.
class InLanguage {
 public:
  explicit InLanguage(locale_t locale) : previous_(uselocale(locale)) {}
  ~InLanguage() { uselocale(previous_); }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;

 private:
  locale_t previous_;
};

const std::string& nameAt(const auto& names, int index) {
  static const std::string kNone;
  return index >= 0 && static_cast<size_t>(index) < names.size() ? names[index] : kNone;
}

std::tm timeOf(int year, int month, int day) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_wday = weekdayOf(year, month, day);
  int yearDay = day - 1;
  for (int m = 1; m < month; ++m) yearDay += daysInMonth(year, m);
  time.tm_yday = yearDay;
  return time;
}

// One conversion of strftime ("%-d", "%OB") in the language's names.
std::string converted(const std::string& conversion, const std::tm& time) {
  const std::wstring wide(conversion.begin(), conversion.end());  // ASCII
  std::array<wchar_t, 256> out{};
  const size_t length = wcsftime_l(out.data(), out.size(), wide.c_str(), &time, current().locale);
  return utf8Of(std::wstring(out.data(), length).c_str());
}

bool isConversionLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The first character of a UTF-8 text and the bytes it takes; U+FFFD for a
// byte that starts none.
std::pair<char32_t, size_t> firstCharacter(const std::string& text) {
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  const size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (size == 0 || size > text.size()) return {U'\uFFFD', 1};
  char32_t ch = size == 1 ? lead : lead & (0x7F >> size);
  for (size_t i = 1; i < size; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return {U'\uFFFD', 1};
    ch = (ch << 6) | (next & 0x3F);
  }
  return {ch, size};
}

}  // namespace

void chooseCalendarLanguage(const char* localeName) {
  const bool environment = *localeName == '\0';
  chooseCalendarLanguage(
      CalendarLanguage{true, environment ? environmentLocale("LC_TIME") : localeName,
                       environment ? environmentLocale("LC_MESSAGES") : localeName});
}

void chooseCalendarLanguage(const CalendarLanguage& choice) {
  Language& language = current();
  freelocale(language.locale);
  locale_t locale = englishLocale();
  if (choice.chosen) {
    locale = withCategory(locale, LC_TIME_MASK, choice.time.c_str());
    locale = withCategory(locale, LC_MESSAGES_MASK, choice.messages.c_str());
  }
  language.locale = locale;
  language.choice = choice;
  readNames(language);
  bindTextDomainOnce();
}

CalendarLanguage chosenCalendarLanguage() { return current().choice; }

std::string calendarText(const char* english) {
  const Language& language = current();
  if (!language.choice.chosen) return english;
  InLanguage in(language.locale);
  return dgettext(kTextDomain, english);
}

std::string calendarTextIn(const char* context, const char* english) {
  const Language& language = current();
  if (!language.choice.chosen) return english;
  // A message in a context is kept in the catalogue as context, EOT, text.
  const std::string key = std::string(context) + '\004' + english;
  InLanguage in(language.locale);
  const char* translated = dgettext(kTextDomain, key.c_str());
  return translated == key ? english : translated;
}

std::string calendarPlural(const char* one, const char* many, unsigned long count) {
  const Language& language = current();
  if (!language.choice.chosen) return count == 1 ? one : many;
  InLanguage in(language.locale);
  return dngettext(kTextDomain, one, many, count);
}

Wording calendarWording() { return Wording{calendarText, calendarPlural}; }

std::string filledIn(const std::string& pattern, const std::vector<std::string>& values) {
  std::string out;
  size_t next = 0;  // the value a plain "%s" takes
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    size_t index = next;
    size_t end = i + 1;
    if (pattern[end] >= '1' && pattern[end] <= '9' && end + 2 < pattern.size() &&
        pattern[end + 1] == '$' && pattern[end + 2] == 's') {
      index = static_cast<size_t>(pattern[end] - '1');
      end += 2;
    } else if (pattern[end] == 's') {
      ++next;
    } else {
      if (pattern[end] != '%') out += '%';
      out += pattern[end];
      i = end;
      continue;
    }
    if (index < values.size()) out += values[index];
    i = end;
  }
  return out;
}

const std::string& calendarMonthName(int month) { return nameAt(current().months, month - 1); }

const std::string& calendarMonthAbbreviation(int month) {
  return nameAt(current().monthAbbreviations, month - 1);
}

const std::string& calendarWeekdayName(int weekday) { return nameAt(current().weekdays, weekday); }

const std::string& calendarWeekdayAbbreviation(int weekday) {
  return nameAt(current().weekdayAbbreviations, weekday);
}

std::string formattedDate(const std::string& format, int year, int month, int day) {
  const std::tm time = timeOf(year, month, day);
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    // Flags and modifiers up to the conversion's letter.
    size_t end = i + 1;
    while (end < format.size() && !isConversionLetter(format[end]) && format[end] != '%') ++end;
    if (end < format.size() && (format[end] == 'E' || format[end] == 'O')) ++end;
    if (end >= format.size()) break;
    out += converted(format.substr(i, end - i + 1), time);
    i = end;
  }
  return out;
}

std::string dayAndMonth(int month, int day) {
  // TRANSLATORS: a day and month in running text ("Also on 24 May"), as a
  // strftime format: %-d the day without padding, %B the month's name.
  // xgettext:no-c-format
  std::string format = calendarText("%-d %B");
  // TRANSLATORS: the same on the first of a month ("1er %B" in French).
  // xgettext:no-c-format
  if (day == 1) format = calendarTextIn("the first of a month", "%-d %B");
  return formattedDate(format, 2000, month, day);
}

std::string fullDate(int year, int month, int day) {
  // TRANSLATORS: a whole date in running text, as a strftime format: %-d the
  // day without padding, %B the month's name, %Y the year.
  // xgettext:no-c-format
  std::string format = calendarText("%-d %B %Y");
  // TRANSLATORS: the same on the first of a month.
  // xgettext:no-c-format
  if (day == 1) format = calendarTextIn("the first of a month", "%-d %B %Y");
  return formattedDate(format, year, month, day);
}

std::string weekdayAndDate(int year, int month, int day) {
  // TRANSLATORS: the date of a line of the upcoming list, as a strftime
  // format: %a the weekday's short name, %-d the day without padding, %b the
  // month's short name, %Y the year.
  // xgettext:no-c-format
  std::string format = calendarText("%a %-d %b %Y");
  // TRANSLATORS: the same on the first of a month.
  // xgettext:no-c-format
  if (day == 1) format = calendarTextIn("the first of a month", "%a %-d %b %Y");
  return formattedDate(format, year, month, day);
}

std::string monthHeading(int year, int month) {
  // TRANSLATORS: the title of a month's page, as a strftime format: %OB the
  // month's name standing alone, %Y the year. Its first letter is made a
  // capital, as a heading's is.
  // xgettext:no-c-format
  return capitalised(formattedDate(calendarText("%OB %Y"), year, month, 1));
}

std::string capitalised(const std::string& text) {
  if (text.empty()) return text;
  const auto [first, size] = firstCharacter(text);
  std::string out;
  appendUtf8(out, static_cast<char32_t>(towupper_l(static_cast<wint_t>(first), current().locale)));
  return out + text.substr(size);
}

}  // namespace kelvor
