// What a PAF record cannot hold of a GEDCOM file is told, once each: a
// sentence of the report counts it, a detail names it with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/gedcom_convert.h"
#include "gedcom/gedcom_import.h"
#include "gedcom/paf_readback.h"
#include "paf/paf_date.h"
#include "support/temp_dir.h"

namespace kelvor::gedcom {
namespace {

using kelvor::testing::PafReadback;
using kelvor::testing::TempDir;

// Line 3 starts the individual, whose lines start on line 4; the family,
// when there is one, follows them.
std::string gedcomOf(const std::string& individual, const std::string& family = {}) {
  // The two head lines and the INDI line are fixed because the expected details name absolute line
  // numbers; adding a line here would shift the numbers in the tables below.
  std::string text = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n" + individual;
  if (!family.empty()) text += "0 @F1@ FAM\n1 HUSB @I1@\n" + family;
  return text + "0 TRLR\n";
}

// The report of converting `gedcom`, as kelvor-import tells it.
ImportReport reportOf(const std::string& gedcom) {
  // The file name is passed for messages; the text itself comes from memory, so no file is read
  // here.
  StatusOr<ConversionResult> converted = convertGedcom(gedcom, "family.ged");
  EXPECT_TRUE(converted) << converted.status().message();
  ImportReport report;
  // EXPECT_TRUE records a failure without leaving the function, so the value is taken only after a
  // second check. A failed conversion gives a report without issues.
  if (converted) report.issues = converted.value().issues;
  return report;
}

// One GEDCOM fragment that loses a single thing, with the two ways the report tells it. An empty
// family leaves the FAM record out of the text altogether.
struct LossCase {
  const char* what;
  std::string individual;
  std::string family;
  // Written without the two blanks of indent, which the test puts in front, and in the singular,
  // since the count is 1.
  const char* sentence;  // of "Cut or dropped:"
  const char* detail;    // of --details
};

const LossCase kLosses[] = {
    {"a marriage's place", "1 NAME Ann /Lee/\n",
     "1 MARR\n2 DATE 1 JUN 1900\n2 PLAC Windsor Castle\n", "1 marriage place was dropped.",
     "line 9: marriage place \"Windsor Castle\" was dropped"},
    {"a surname prefix beside SURN", "1 NAME Maria /de Medici/\n2 SPFX de\n2 SURN Medici\n", "",
     "1 surname prefix was dropped.", "line 5: surname prefix \"de\" was dropped"},
    {"a surname prefix only in NAME's slashes", "1 NAME Maria /de Medici/\n2 SURN Medici\n", "",
     "1 surname prefix was dropped.", "line 4: surname prefix \"de\" was dropped"},
    {"a surname prefix outside the slashes", "1 NAME Hans /Vandenberg/\n2 SPFX Van\n", "",
     "1 surname prefix was dropped.", "line 5: surname prefix \"Van\" was dropped"},
    {"a name suffix beside a name prefix", "1 NAME John /Smith/\n2 NPFX Sir\n2 NSFX Jr.\n", "",
     "1 name prefix, name suffix or title was dropped because the record keeps one title.",
     "line 6: name suffix \"Jr.\" was dropped; the title is \"Sir\""},
    {"a title beside the suffix of NAME", "1 NAME John /Smith/ Jr\n1 TITL Duke of York\n", "",
     "1 name prefix, name suffix or title was dropped because the record keeps one title.",
     "line 5: title \"Duke of York\" was dropped; the title is \"Jr\""},
    {"DEAT Y", "1 NAME Ann /Lee/\n1 DEAT Y\n", "",
     "1 death or burial without a date or place was dropped.",
     "line 5: death without a date or place was dropped"},
    {"a burial without a date", "1 NAME Ann /Lee/\n1 BURI\n", "",
     "1 death or burial without a date or place was dropped.",
     "line 5: burial without a date or place was dropped"},
    {"a dual year", "1 NAME Ann /Lee/\n1 BIRT\n2 DATE 12 JAN 1712/13\n", "",
     "1 dual year was kept as its first year.",
     "line 6: date \"12 JAN 1712/13\" was kept as \"12 JAN 1712\""},
    {"a dual year of a marriage", "1 NAME Ann /Lee/\n", "1 MARR\n2 DATE ABT 1699/00\n",
     "1 dual year was kept as its first year.",
     "line 8: date \"ABT 1699/00\" was kept as \"ABT 1699\""},
    {"a range", "1 NAME Ann /Lee/\n", "1 MARR\n2 DATE BET 1920 AND 1921\n",
     "1 date range, period or interpreted date was kept as its first date alone.",
     "line 8: date \"BET 1920 AND 1921\" was kept as \"AFT 1920\""},
    {"a period", "1 NAME Ann /Lee/\n1 BIRT\n2 DATE FROM 3 MAR 1950 TO 1951\n", "",
     "1 date range, period or interpreted date was kept as its first date alone.",
     "line 6: date \"FROM 3 MAR 1950 TO 1951\" was kept as \"3 MAR 1950\""},
    {"an interpreted date", "1 NAME Ann /Lee/\n1 BIRT\n2 DATE INT 1950 (the year of the flood)\n",
     "", "1 date range, period or interpreted date was kept as its first date alone.",
     "line 6: date \"INT 1950 (the year of the flood)\" was kept as \"1950\""},
    {"a Julian date", "1 NAME Ann /Lee/\n1 CHR\n2 DATE @#DJULIAN@ 12 AUG 1401\n", "",
     "1 Julian date lost its calendar mark.",
     "line 6: date \"@#DJULIAN@ 12 AUG 1401\" was kept as \"12 AUG 1401\" without its Julian "
     "mark"},
    {"30 February", "1 NAME Ann /Lee/\n1 BIRT\n2 DATE 30 FEB 1950\n", "",
     "1 date that no calendar has was dropped.",
     "line 6: date \"30 FEB 1950\" is a day that no calendar has and was dropped"},
    {"31 April", "1 NAME Ann /Lee/\n1 DEAT\n2 DATE 31 APR 1900\n2 PLAC Rye\n", "",
     "1 date that no calendar has was dropped.",
     "line 6: date \"31 APR 1900\" is a day that no calendar has and was dropped"},
    {"29 February of a Gregorian century", "1 NAME Ann /Lee/\n", "1 MARR\n2 DATE 29 FEB 1900\n",
     "1 date that no calendar has was dropped.",
     "line 8: date \"29 FEB 1900\" is a day that no calendar has and was dropped"},
};

TEST(GedcomConvertLosses, EachLossIsCountedAndNamedWithItsLine) {
  for (const LossCase& c : kLosses) {
    const ImportReport report = reportOf(gedcomOf(c.individual, c.family));
    // The whole list is compared, heading included, so a loss that is also counted under a second
    // kind fails the case.
    EXPECT_EQ(report.lossLines(),
              (std::vector<std::string>{"Cut or dropped:", std::string("  ") + c.sentence}))
        << c.what;
    // Exactly one detail is expected, which catches a loss that is named twice even if its count
    // is right.
    EXPECT_EQ(report.detailLines(), std::vector<std::string>{c.detail}) << c.what;
  }
}

// What the record holds after all is no loss, and told as none.
TEST(GedcomConvertLosses, WhatTheRecordKeepsIsNotTold) {
  // There is no expected text because each case must give an empty report. Several of them are
  // near neighbours of a loss above: SPFX de is kept here because the surname in the slashes
  // already starts with it, and TITL sir because it matches the prefix Sir apart from case.
  const struct {
    const char* what;
    std::string individual;
    std::string family;
  } kept[] = {
      {"a prefix within the slashes", "1 NAME Maria /de Medici/\n", ""},
      {"SPFX repeating the slashes' start", "1 NAME Maria /de Medici/\n2 SPFX de\n", ""},
      {"a prefix ending in an apostrophe", "1 NAME Ercole /d'Este/\n2 SPFX d'\n", ""},
      {"a suffix written twice", "1 NAME John /Smith/ Jr\n2 NSFX Jr\n", ""},
      {"a title as the prefix", "1 NAME John /Smith/\n2 NPFX Sir\n1 TITL sir\n", ""},
      {"a death told by its place", "1 NAME Ann /Lee/\n1 DEAT\n2 PLAC Rye\n", ""},
      {"a death with a date", "1 NAME Ann /Lee/\n1 DEAT\n2 DATE 1950\n", ""},
      {"an estimated date", "1 NAME Ann /Lee/\n1 BIRT\n2 DATE EST 1950\n", ""},
      {"a date before another", "1 NAME Ann /Lee/\n1 BIRT\n2 DATE BEF 3 MAR 1950\n", ""},
      {"29 February of a leap year", "1 NAME Ann /Lee/\n1 BIRT\n2 DATE 29 FEB 2000\n", ""},
      {"a marriage without a place", "1 NAME Ann /Lee/\n", "1 MARR\n2 DATE 1 JUN 1900\n"},
  };
  for (const auto& c : kept) {
    const ImportReport report = reportOf(gedcomOf(c.individual, c.family));
    // Without losses the heading "Cut or dropped:" must be missing too, not just the sentences
    // under it.
    EXPECT_EQ(report.lossLines(), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(report.detailLines(), std::vector<std::string>{}) << c.what;
  }
}

// A day no calendar has is left out of the record; the calendar and the
// later year of a dual year decide which days exist.
TEST(GedcomConvertLosses, DaysNoCalendarHasAreLeftOut) {
  // The year that decides is the later one of a dual year. 29 FEB 1712/13 is dropped because 1713
  // is no leap year, though 1712 is; 29 FEB 1711/12 exists because 1712 is one, and is stored as
  // 1711. In the Julian calendar every fourth year is a leap year, so 29 FEB 1900 exists there but
  // not in the Gregorian one.
  const struct {
    const char* value;
    DecodedDate written;  // zero when left out
    // The one issue the date must raise. A dropped dual year is told as impossible and not as cut
    // as well.
    Issue told;
  } cases[] = {
      {"30 FEB 1950", {}, Issue::DateImpossible},
      {"31 APR 1900", {}, Issue::DateImpossible},
      {"31 JUN 1900", {}, Issue::DateImpossible},
      {"29 FEB 1900", {}, Issue::DateImpossible},
      {"29 FEB 1712/13", {}, Issue::DateImpossible},
      {"ABT 30 FEB 1950", {}, Issue::DateImpossible},
      {"@#DJULIAN@ 29 FEB 1900", {29, 2, 1900}, Issue::JulianMarkDropped},
      {"29 FEB 1711/12", {29, 2, 1711}, Issue::DualYearCut},
  };
  for (const auto& c : cases) {
    // Each case writes a whole database, so it gets a directory of its own and cannot read back
    // files of the case before.
    TempDir dir;
    StatusOr<ConversionResult> converted = convertGedcom(
        gedcomOf("1 NAME Ann /Lee/\n1 BIRT\n2 DATE " + std::string(c.value) + "\n"), "family.ged");
    ASSERT_TRUE(converted) << c.value;
    // The files exist only in memory until they are written; the reader below needs them on disk.
    ASSERT_TRUE(converted.value().files.write(dir.path())) << c.value;
    PafReadback db(dir.path());
    const PafDate birth = db.individual(1).birthDate;
    // A zero expected date means that nothing may be stored. The stored bytes are then compared
    // undecoded, so ABT 30 FEB 1950 must not leave its qualifier behind without a date.
    if (c.written == DecodedDate{}) {
      EXPECT_EQ(birth, PafDate{}) << c.value;
    } else {
      EXPECT_EQ(decodePafDate(birth), c.written) << c.value;
    }
    const IssueCounts& issues = converted.value().issues;
    EXPECT_EQ(issues.count(c.told), 1) << c.value;
    // Together with the count above this proves that the expected issue is the only one with a
    // detail.
    EXPECT_EQ(issues.details().size(), 1u) << c.value;
  }
}

// A date both Julian and of a dual year lost two things, each told once;
// every loss of a record is told, whatever else it lost.
TEST(GedcomConvertLosses, ALineThatLosesTwoThingsTellsBoth) {
  const ImportReport report =
      reportOf(gedcomOf("1 NAME Zoe /Medici/\n2 SPFX de\n2 NPFX Dr.\n1 TITL Duchess\n"
                        "1 BIRT\n2 DATE @#DJULIAN@ 12 MAR 1637/38\n1 DEAT Y\n",
                        "1 MARR\n2 PLAC Rye\n"));
  EXPECT_EQ(report.lossLines(),
            (std::vector<std::string>{
                "Cut or dropped:",
                "  1 surname prefix was dropped.",
                "  1 name prefix, name suffix or title was dropped because the record keeps one "
                "title.",
                "  1 marriage place was dropped.",
                "  1 dual year was kept as its first year.",
                "  1 Julian date lost its calendar mark.",
                "  1 death or burial without a date or place was dropped.",
            }));
  EXPECT_EQ(report.detailLines(),
            (std::vector<std::string>{
                "line 5: surname prefix \"de\" was dropped",
                "line 7: title \"Duchess\" was dropped; the title is \"Dr.\"",
                "line 9: date \"@#DJULIAN@ 12 MAR 1637/38\" was kept as \"12 MAR 1637\"",
                "line 9: date \"@#DJULIAN@ 12 MAR 1637/38\" was kept as \"12 MAR 1637\" without "
                "its Julian mark",
                "line 10: death without a date or place was dropped",
                "line 14: marriage place \"Rye\" was dropped",
            }));
}

// Naming a cut place does not count its characters a second time.
TEST(GedcomConvertLosses, ACutPlaceCountsItsReplacedCharactersOnce) {
  // Of the letters in Łódź only Ł and ź are missing from code page 437, since it has ó; that makes
  // 2. The place has five parts, so Rand is lost and the place is named in a detail. Converting it
  // again for that detail must not raise the count to 4.
  const ImportReport report =
      reportOf(gedcomOf("1 NAME Ann /Lee/\n1 BIRT\n2 PLAC \xC5\x81\xC3\xB3"
                        "d\xC5\xBA, Ost, Mitte, West, Rand\n"));
  EXPECT_EQ(report.lossLines(),
            (std::vector<std::string>{
                "Cut or dropped:",
                "  1 place with more than four parts lost the parts after the fourth.",
                "  2 characters that code page 437 lacks were replaced by a plain letter or \"?\".",
            }));
}

}  // namespace
}  // namespace kelvor::gedcom
