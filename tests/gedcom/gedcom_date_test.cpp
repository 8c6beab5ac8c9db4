/*
 * Checks how GEDCOM date values are turned into the date text that PAF stores. The first test runs
 * a table of values through parseGedcomDate and compares the status and the text. The second
 * passes that text on to encodePafDate and decodes the packed result, so the two modules are
 * checked against each other and not only each by itself.
 */
#include "gedcom/gedcom_date.h"

#include <gtest/gtest.h>

#include "paf/paf_date.h"

namespace kelvor::gedcom {
namespace {

// PAF has fewer forms than GEDCOM, so some are narrowed: EST and CAL become ABT, BET keeps its
// first date as AFT, and FROM keeps its first date with no qualifier. Of a double year such as
// 1637/38 the first is kept. Years run from 1 to 4095, so 4096 is unreadable and not cut to fit. A
// value with any status but Ok gives an empty text.
TEST(GedcomDate, FormsPafCanHold) {
  struct Case {
    const char* value;
    DateStatus status;
    const char* pafText;
  } cases[] = {
      {"12 JAN 1900", DateStatus::Ok, "12 JAN 1900"},
      {"  5 aug 1901 ", DateStatus::Ok, "5 AUG 1901"},
      {"JAN 1900", DateStatus::Ok, "JAN 1900"},
      {"1900", DateStatus::Ok, "1900"},
      {"20 JUL", DateStatus::Ok, "20 JUL"},  // PAF keeps dates without a year
      {"12 January 1900", DateStatus::Ok, "12 JAN 1900"},
      {"ABT 1900", DateStatus::Ok, "ABT 1900"},
      {"EST 12 MAR 1900", DateStatus::Ok, "ABT 12 MAR 1900"},
      {"CAL 1900", DateStatus::Ok, "ABT 1900"},
      {"BEF 2 FEB 1800", DateStatus::Ok, "BEF 2 FEB 1800"},
      {"AFT 1750", DateStatus::Ok, "AFT 1750"},
      {"BET 1900 AND 1910", DateStatus::Ok, "AFT 1900"},
      {"FROM 3 MAY 1900 TO 1910", DateStatus::Ok, "3 MAY 1900"},
      {"TO 1910", DateStatus::Ok, "1910"},
      {"INT 12 JAN 1900 (as the parish book says)", DateStatus::Ok, "12 JAN 1900"},
      {"12 MAR 1637/38", DateStatus::Ok, "12 MAR 1637"},
      {"ABT    1103/1105", DateStatus::Ok, "ABT 1103"},
      {"@#DJULIAN@ 1 APR 1700", DateStatus::Ok, "1 APR 1700"},
      {"@#DGREGORIAN@ 1 APR 1700", DateStatus::Ok, "1 APR 1700"},
      {"BET @#DJULIAN@ 1700 AND 1701", DateStatus::Ok, "AFT 1700"},
      {"1 JAN 4095", DateStatus::Ok, "1 JAN 4095"},
      {"31 DEC 1", DateStatus::Ok, "31 DEC 1"},
      {"", DateStatus::Empty, ""},
      {"   ", DateStatus::Empty, ""},
      {"@#DHEBREW@ 1 TSH 5700", DateStatus::OtherCalendar, ""},
      {"@#DFRENCH R@ 1 VEND 10", DateStatus::OtherCalendar, ""},
      {"@#DROMAN@ 753", DateStatus::OtherCalendar, ""},
      {"@#DUNKNOWN@ 1900", DateStatus::OtherCalendar, ""},
      {"(sometime in spring)", DateStatus::Unreadable, ""},
      {"sometime", DateStatus::Unreadable, ""},
      {"32 JAN 1900", DateStatus::Unreadable, ""},
      {"0 JAN 1900", DateStatus::Unreadable, ""},
      {"12 1900", DateStatus::Unreadable, ""},
      {"1 JAN 4096", DateStatus::Unreadable, ""},
      {"1 JAN 0", DateStatus::Unreadable, ""},
      {"44 B.C.", DateStatus::Unreadable, ""},
      {"12-01-1900", DateStatus::Unreadable, ""},
      {"1 JAN 1900 1901", DateStatus::Unreadable, ""},
      {"ABT", DateStatus::Unreadable, ""},
      {"99999999999999999999", DateStatus::Unreadable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    GedcomDate d = parseGedcomDate(c.value);
    EXPECT_EQ(d.status, c.status);
    EXPECT_EQ(d.pafText(), c.pafText);
  }
}

// The text handed to the writer must pack to the same date and qualifier.
TEST(GedcomDate, PafTextPacksToTheDate) {
  // A part missing from the date is 0, so "DEC" decodes to day 0, month 12, year 0.
  struct Case {
    const char* value;
    DecodedDate date;
    int qualifierBits;
  } cases[] = {
      {"12 JAN 1900", {12, 1, 1900}, 2},
      {"ABT 1900", {0, 0, 1900}, 1},
      {"BEF JAN 1900", {0, 1, 1900}, 0},
      {"AFT 20 JUL", {20, 7, 0}, 3},
      {"DEC", {0, 12, 0}, 2},
      {"BET 4 APR 1066 AND 1067", {4, 4, 1066}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    PafDate packed = encodePafDate(parseGedcomDate(c.value).pafText());
    EXPECT_EQ(decodePafDate(packed), c.date);
    // The qualifier sits in the low two bits of the third byte: 0 for BEF, 1 for ABT, 2 for a
    // plain date and 3 for AFT. BET 4 APR 1066 AND 1067 therefore gives 3, as it was turned into
    // AFT.
    EXPECT_EQ(packed[2] & 3, c.qualifierBits);
  }
}

}  // namespace
}  // namespace kelvor::gedcom
