// The one record of every user choice and run constant.
//
// Filled with its defaults at start-up; the settings screens, the data
// directory screen and the run-again options change it; every run reads it.
// Nothing of it is stored between program starts.
#pragma once

#include <cstdint>

#include "paf/names.h"
#include "paf/paf_files.h"
#include "platform/screen.h"

namespace kelvor {

enum class EventType : int16_t { Birthdays = 1, Marriages = 2, Deaths = 3, Burials = 4 };
enum class PrintOption : int16_t {
  Screen = 1,
  Printer = 2,
  PlainFile = 3,
  CommaQuoteFile = 4,
  CalendarFile = 5,
  ICalendarFile = 6,  // an iCalendar (RFC 5545) file
  PdfFile = 7,        // the month calendar as a PDF
  CsvFile = 8,        // CSV (RFC 4180) in UTF-8
  HtmlFile = 9,       // the calendar as one self-contained web page
};
enum class FamilyScope : int16_t { All = 1, AncestorsOnly = 2, DescendantsOnly = 3 };
// The day a 29 February event falls on in a year that has no 29 February.
enum class Feb29Rule : int16_t { Feb28 = 1, Mar1 = 2 };
// The first day of the week and the paper of the PDF calendar: the
// locale's (LC_TIME, LC_PAPER) unless chosen.
enum class WeekStart : int16_t { Locale = 0, Monday = 1, Sunday = 2 };
enum class PaperChoice : int16_t { Locale = 0, A4 = 1, Letter = 2 };

// Colour pairs, foreground on background.
constexpr ColorPair kNormalColors{7, 1};
constexpr ColorPair kBannerColors{7, 4};
constexpr ColorPair kEmphasisColors{14, 4};
constexpr ColorPair kProgressColors{2, 1};

struct RunSettings {
  EventType eventType = EventType::Birthdays;
  bool livingOnly = false;
  bool marriedNames = false;
  bool showDivorced = false;
  bool createIndex = false;
  PrintOption printOption = PrintOption::Screen;
  bool compressedPrint = true;
  IdentifierOption identifierOption = IdentifierOption::RinMrin;
  FamilyScope familyScope = FamilyScope::All;
  bool includeSpouses = true;
  int16_t onlyBefore = 0;  // the current year by default
  int16_t onlyAfter = 100;
  int16_t leftMargin = 10;
  int16_t currentYear = 0;
  Feb29Rule feb29 = Feb29Rule::Feb28;
  // The first year of an iCalendar file's recurrences; 0: the current year.
  int16_t icsFromYear = 0;
  // The PDF calendar: its year (0: the current year) and months.
  int16_t calendarYear = 0;
  int16_t calendarFirstMonth = 1;
  int16_t calendarLastMonth = 12;
  WeekStart calendarWeekStart = WeekStart::Locale;
  PaperChoice calendarPaper = PaperChoice::Locale;
  // --ages: the age reached, the years married or since a death or burial,
  // in calendarYear (--year; 0: the current year), at the end of each
  // plain-file line and in the last CSV column.
  bool showAges = false;
  // --encoding=utf-8, KELVOR_ENCODING=utf-8: the plain and comma-quote
  // files in UTF-8 with LF line ends instead of code page 437 with CR LF.
  bool utf8Files = false;
  int16_t screenPageLines = 20;
  int16_t printPageLines = 60;
  ColorPair normalColors = kNormalColors;
  ColorPair emphasisColors = kEmphasisColors;
  ColorPair progressColors = kProgressColors;
  PafFileHeader indivHeader;
  PafFileHeader marrHeader;

  static RunSettings defaults(int16_t currentYear) {
    RunSettings s;
    s.currentYear = currentYear;
    s.onlyBefore = currentYear;
    return s;
  }
};

}  // namespace kelvor
