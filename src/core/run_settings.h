// The one record of every user choice and run constant.
//
// Filled with its defaults at start-up; the settings screens, the data
// directory screen and the run-again options change it; every run reads it.
// Only the settings of the calendar files and the upcoming list are kept
// between program starts (shell/calendar_config.h).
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
  // An Excel workbook (.xlsx) of the CSV's columns.
  SpreadsheetFile = 9,
  HtmlFile = 10,  // the calendar as one self-contained web page
  // The upcoming list in the list viewer; kept clear of the numbers of
  // the file rows, which grow from 9.
  UpcomingList = 20,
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
  // The kinds of the calendar files and of the upcoming list of the
  // full-screen program: a bit (1 << EventType) per event type, living
  // people only or not; no bit: the Event Selection's kind (eventType,
  // livingOnly). The Event Selection's kind stays the run's own.
  uint8_t calendarKinds = 0;
  bool calendarLivingOnly = false;
  // The days of the upcoming list in the list viewer, from today.
  int16_t upcomingDays = 30;
  // --christenings: a birthday run takes the christening date of a person
  // whose birth date has no day or month, marked "chr." where there is room.
  bool christenings = false;
  // --encoding=utf-8, KELVOR_ENCODING=utf-8: the plain and comma-quote
  // files in UTF-8 with LF line ends instead of code page 437 with CR LF.
  bool utf8Files = false;
  // --csv-bom: the CSV file begins with UTF-8's byte-order mark, which
  // spreadsheets need to read it as UTF-8.
  bool csvByteOrderMark = true;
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
