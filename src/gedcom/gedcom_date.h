// GEDCOM date values read into the dates a PAF record can hold.
//
// PAF keeps one date with an optional qualifier (before, about, after), a
// year 1..4095, a month and a day, any of which may be missing. So:
// ABT, EST and CAL give "about", BEF "before", AFT "after"; BET x AND y
// keeps x as "after" x, FROM x TO y keeps x; INT x (text) keeps x; a dual
// year (1700/01) keeps its first year. Julian and Gregorian dates are kept
// with no mark of their calendar; dates in other calendars, date phrases,
// dates before Christ, days no calendar has (30 FEB) and anything
// unreadable are dropped. Each of these losses is told; EST and CAL read
// as about are not counted among them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gedcom/gedcom_issues.h"
#include "tree/tree.h"

namespace kelvor::gedcom {

enum class DateQualifier { None, Before, About, After };

enum class DateStatus {
  Empty,          // no date given
  Ok,             // read; see the fields
  Unreadable,     // given but not a date PAF can hold
  OtherCalendar,  // Hebrew, French republican, Roman or unknown calendar
  Impossible,     // read, but no calendar has that day: 30 FEB 1950
};

struct GedcomDate {
  DateStatus status = DateStatus::Empty;
  DateQualifier qualifier = DateQualifier::None;
  int day = 0;    // 0 or 1..31
  int month = 0;  // 0 or 1..12
  int year = 0;   // 0 or 1..4095
  // What the value said that PAF's date cannot hold.
  int32_t laterYear = 0;  // 1713 of "1712/13", 0 when the year is not dual
  bool julian = false;
  bool rangeCut = false;  // BET x AND y, FROM x TO y, TO x, INT x (text): x kept alone

  // The date as PAF's date entry reads it ("ABT 12 JAN 1900", "AFT 1900",
  // "12 JAN"); empty unless the status is Ok.
  std::string pafText() const;
};

GedcomDate parseGedcomDate(std::string_view value);

// The word a date value starts with, as written: ABT, EST, CAL (and their
// long forms), BEF, AFT, BET x AND y, FROM x TO y, TO x, INT x (text); the
// qualifier the tree keeps.
using DateWord = tree::Qualifier;

// What a date value says, read without any limit of PAF: the first date
// of a range or period, any year from 1, the later year of a dual year,
// and the calendar, from the escapes of GEDCOM 5.5 (@#DJULIAN@) or the
// words of GEDCOM 7 (JULIAN, GREGORIAN). Whether the day exists in its
// month is not checked here. Allocates nothing.
struct DateReading {
  DateStatus status = DateStatus::Empty;
  DateWord word = DateWord::None;
  bool julian = false;
  bool calendarWord = false;  // the calendar was named by a GEDCOM 7 word
  int day = 0;                // 0 or 1..31
  int month = 0;              // 0 or 1..12
  int32_t year = 0;           // 0 or 1..999999999
  int32_t laterYear = 0;      // 1713 for "1712/13"; 0 when the year is not dual
};

DateReading readGedcomDate(std::string_view value);

// Counts and names under the line it stood on what PAF lost of the date
// `value` read as `date`: the whole date (unreadable, of another calendar,
// a day no calendar has), or the later year of a dual year, what a range,
// period or interpreted date said beside its first date, and the mark of
// the Julian calendar.
void noteDateLosses(IssueCounts& issues, const GedcomDate& date, std::string_view value,
                    int64_t line);

}  // namespace kelvor::gedcom
