// The royal family tree exported by PAF 2.2 (ANSEL, 3010 individuals).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gedcom/gedcom_import.h"
#include "gedcom/paf_readback.h"
#include "support/shared_data.h"
#include "support/temp_dir.h"

namespace kelvor::gedcom {
namespace {

using kelvor::testing::PafReadback;
using kelvor::testing::TempDir;

// KELVOR_SHARED_DATA has to be a string literal, because the compiler joins it with the file name
// next to it.
const std::string kRoyal = KELVOR_SHARED_DATA "/royal92.ged";

// Counts from the raw text without the parser, which gives a figure the importer had no part in.
// Here rfind(x, 0) == 0 asks whether the line starts with x.
int familyRecords(const std::string& text) {
  std::istringstream in(text);
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("0 @", 0) == 0 && line.find("@ FAM") != std::string::npos) ++count;
  }
  return count;
}

// The PLAC lines of MARR events, counted in the file's own text.
int marriagePlaces(const std::string& text) {
  std::istringstream in(text);
  int count = 0;
  bool inMarriage = false;
  for (std::string line; std::getline(in, line);) {
    // A line of level 0 or 1 ends the event before it and decides whether a marriage begins. A "2
    // DATE" line between "1 MARR" and its place thus changes nothing, while a "2 PLAC " line after
    // "1 BIRT" is not counted.
    if (line.rfind("1 ", 0) == 0 || line.rfind("0 ", 0) == 0)
      inMarriage = line.rfind("1 MARR", 0) == 0;
    if (inMarriage && line.rfind("2 PLAC ", 0) == 0) ++count;
  }
  return count;
}

// PAF's marriage record has no place, and its date no second year: the
// report tells each, once, and nothing else was lost.
TEST(GedcomRoyal, TheReportTellsTheMarriagePlacesAndDualYears) {
  KELVOR_REQUIRE_SHARED_FILE(kRoyal);
  TempDir dir;
  ImportReport report = importGedcom(kRoyal, dir.path() + "royal", ImportOptions{});
  ASSERT_TRUE(report.ok()) << report.message;
  EXPECT_EQ(marriagePlaces(kelvor::testing::readText(kRoyal)), 202);
  EXPECT_EQ(report.lossLines(), (std::vector<std::string>{
                                    "Cut or dropped:",
                                    "  202 marriage places were dropped.",
                                    "  18 dual years were kept as their first year.",
                                }));
  const std::vector<std::string> details = report.detailLines();
  // One detail for each loss: 202 places and 18 dual years make 220.
  EXPECT_EQ(details.size(), 220u);
  int places = 0;
  // The comparison gives a bool, which adds 1 for a marriage place and 0 for a dual year.
  for (const std::string& d : details) places += d.find(": marriage place \"") != std::string::npos;
  EXPECT_EQ(places, 202);
  EXPECT_NE(std::find(details.begin(), details.end(),
                      "line 6335: date \"12 MAR 1637/1638\" was kept as \"12 MAR 1637\""),
            details.end());
  EXPECT_NE(std::find(details.begin(), details.end(),
                      "line 23300: marriage place \"Chapel Royal,St. James Palace,England\" was "
                      "dropped"),
            details.end());
}

TEST(GedcomRoyal, ConvertsTheWholeTree) {
  KELVOR_REQUIRE_SHARED_FILE(kRoyal);
  TempDir dir;
  // The test does not make the directory "royal" itself, so the import has to cope with a target
  // whose parent it was not given.
  const std::string target = dir.path() + "royal/db";
  ImportReport report = importGedcom(kRoyal, target, ImportOptions{});
  ASSERT_TRUE(report.ok()) << report.message;
  EXPECT_EQ(report.individuals, 3010);
  // The first check ties the importer to the file at hand; the second also fails if the data file
  // is no longer the one these numbers were taken from.
  EXPECT_EQ(report.marriages, familyRecords(kelvor::testing::readText(kRoyal)));
  EXPECT_EQ(report.marriages, 1422);

  PafReadback db(target + "/");
  // From here on the values are read back from the written files, so an error in writing shows
  // even where the report is right.
  EXPECT_EQ(db.individualCount(), 3010);
  EXPECT_EQ(db.marriageCount(), 1422);
  EXPECT_EQ(db.nameCount(), report.names);
  db.expectSound();

  // Record numbers start at 1 and follow the order of the file. The dates below are given as day,
  // month, year.
  const IndividualRecord victoria = db.individual(1);
  EXPECT_EQ(decodePafDate(victoria.birthDate), (DecodedDate{24, 5, 1819}));
  EXPECT_EQ(db.name(victoria.given1Link), "Victoria");
  EXPECT_EQ(db.name(victoria.surnameLink), "Hanover");
  EXPECT_EQ(db.name(victoria.titleLink), "Queen of England");
  EXPECT_EQ(victoria.sexChar(), 'F');
  EXPECT_EQ(db.places(victoria.birthPlaceLinks),
            (std::vector<std::string>{"Kensington", "Palace", "London", "England"}));
  EXPECT_EQ(decodePafDate(victoria.deathDate), (DecodedDate{22, 1, 1901}));
  // The blanks that pad the number are part of the comparison.
  EXPECT_EQ(victoria.idNumberText(), "1         ");

  // Her marriage to Albert: nine children in CHIL order, and "DIV N" is
  // not a divorce.
  ASSERT_EQ(db.marriagesOf(1), std::vector<int>{1});
  const MarriageRecord marriage = db.marriage(1);
  EXPECT_EQ(marriage.husbandLink, 2);
  EXPECT_EQ(marriage.wifeLink, 1);
  EXPECT_NE(marriage.status(), 'Y');
  EXPECT_EQ(decodePafDate(marriage.marriageDate), (DecodedDate{10, 2, 1840}));
  EXPECT_EQ(db.children(1), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

}  // namespace
}  // namespace kelvor::gedcom
