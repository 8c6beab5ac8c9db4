/*
 * Checks how showIndividualOnForm puts a stored person on the search form. ShowFixture writes
 * three people to disk and reads them back, so the texts come from the files and not straight from
 * the Person structs. Each test draws the empty form first, because showing a record only writes
 * over what the screen already holds; rows are then compared whole, which also catches text
 * written in the wrong place.
 */
#include "search/form_individual.h"

#include <gtest/gtest.h>

#include <string>

#include "pafwrite/paf_writer.h"
#include "search/search_form.h"
#include "support/paf_fixture.h"
#include "support/screen_context.h"

namespace kelvor {
namespace {

using pafwriter::PafDatabase;
using pafwriter::Person;
using testing::PafFixture;

// The text of `row` with `text` written over it from `column`.
std::string overlay(std::string row, int column, const std::string& text) {
  // Columns count from 1 and string positions from 0, so column 10 is position 9. As many
  // characters go out as come in, which keeps the row's width.
  row.replace(static_cast<size_t>(column - 1), text.size(), text);
  return row;
}

// Every name and place text is different, so two swapped fields would show. The last burial place
// has 17 characters, the full length of its field.
Person everyField() {
  Person p;
  p.surname = "van Dyke";
  p.given1 = "Anna";
  p.given2 = "Maria";
  p.given3 = "Eva";
  p.title = "Dr";
  p.sex = 'F';
  // The dates are set so that the check for unchanged date lines has something to catch.
  p.birthDate = "12 JAN 1900";
  p.burialDate = "3 MAR 1970";
  p.birthPlace = {"Leiden", "Zuid-Holland", "Nederland", "Europa"};
  p.christeningPlace = {"Chr1", "Chr2", "Chr3", "Chr4"};
  p.deathPlace = {"Dth1", "Dth2", "Dth3", "Dth4"};
  p.burialPlace = {"Bur1", "Bur2", "Bur3", "Wintercombe-Haley"};
  return p;
}

// fx is declared first and so destroyed last, after the files opened in its directory. context is
// built from vc and state and must stay below them.
struct ShowFixture : ::testing::Test {
  void SetUp() override {
    PafDatabase db;
    db.addPerson(everyField());
    db.addPerson(Person{.surname = "Li", .sex = 'M'});
    db.addPerson(Person{.surname = "Gone"});
    db.deletePerson(3);
    fx = std::make_unique<PafFixture>(db);
    names.open(fx->directory());
    ASSERT_TRUE(indiv.open(fx->directory(), kIndividualFileName, kIndividualRecordLength));
  }
  IndividualRecord record(int rin) {
    IndividualRecord r;
    readIndividual(indiv, rin, r);
    return r;
  }

  std::unique_ptr<PafFixture> fx;
  NameFile names;
  PafFile indiv;
  VirtualConsole vc;
  ProgramState state;
  kelvor::testing::ScreenContext context{vc.console, state};
};

TEST_F(ShowFixture, WritesNamesSexAndPlacesAsStoredAtTheirFields) {
  drawSearchForm(context);
  const Screen& s = vc.screen;
  std::string form[26];
  for (int row = 1; row <= 25; ++row) form[row] = s.rowText(row);

  // Changed after the form is drawn, so that the closing colour checks test what
  // showIndividualOnForm sets and not what drawSearchForm left.
  vc.screen.setColors(ColorPair{0, 7});
  showIndividualOnForm(context, names, record(1));

  std::string row3 = overlay(overlay(overlay(form[3], 10, "van Dyke"), 36, "Anna"), 59, "F");
  std::string row4 = overlay(overlay(overlay(form[4], 9, "Maria"), 36, "Eva"), 61, "Dr");
  EXPECT_EQ(s.rowText(3), row3);
  EXPECT_EQ(s.rowText(4), row4);
  EXPECT_EQ(s.rowText(7), overlay(overlay(form[7], 9, "Leiden"), 44, "Zuid-Holland"));
  EXPECT_EQ(s.rowText(8), overlay(overlay(form[8], 9, "Nederland"), 44, "Europa"));
  EXPECT_EQ(s.rowText(11), overlay(overlay(form[11], 9, "Chr1"), 44, "Chr2"));
  EXPECT_EQ(s.rowText(12), overlay(overlay(form[12], 9, "Chr3"), 44, "Chr4"));
  EXPECT_EQ(s.rowText(15), overlay(overlay(form[15], 9, "Dth1"), 44, "Dth2"));
  EXPECT_EQ(s.rowText(16), overlay(overlay(form[16], 9, "Dth3"), 44, "Dth4"));
  EXPECT_EQ(s.rowText(19), overlay(overlay(form[19], 9, "Bur1"), 44, "Bur2"));
  EXPECT_EQ(s.rowText(20), overlay(overlay(form[20], 9, "Bur3"), 44, "Wintercombe-Haley"));
  // No dates are shown: the date lines and every other row stay as drawn.
  for (int row : {1, 2, 5, 6, 9, 10, 13, 14, 17, 18, 21, 22, 23, 24, 25}) {
    EXPECT_EQ(s.rowText(row), form[row]) << "row " << row;
  }
  EXPECT_EQ(s.cell(3, 10).colors, kNormalColors);
  EXPECT_EQ(s.colors(), kNormalColors);
}

TEST_F(ShowFixture, ClearsNothingAroundTheTexts) {
  drawSearchForm(context);
  const std::string filler(17, '#');
  vc.screen.writeAt(3, 10, filler);
  vc.screen.writeAt(4, 36, filler);
  showIndividualOnForm(context, names, record(2));
  // Columns 10 to 26: Li replaces two of the 17 marks, the other 15 stay.
  EXPECT_EQ(vc.screen.rowText(3).substr(9, 17), "Li" + std::string(15, '#'));
  EXPECT_EQ(vc.screen.rowText(3).substr(58, 1), "M");
  // Record 2 has no Given3: the field keeps what was there.
  EXPECT_EQ(vc.screen.rowText(4).substr(35, 17), filler);
}

TEST_F(ShowFixture, DeletedRecordShowsItsMarkerOnly) {
  drawSearchForm(context);
  std::string before[26];
  for (int row = 1; row <= 25; ++row) before[row] = vc.screen.rowText(row);
  showIndividualOnForm(context, names, record(3));
  // The D stands in column 59, the Sex field; the surname Gone must not appear.
  EXPECT_EQ(vc.screen.rowTrimmed(3), "Surname:                   Given1:                   Sex: D");
  for (int row = 4; row <= 25; ++row)
    EXPECT_EQ(vc.screen.rowText(row), before[row]) << "row " << row;
}

}  // namespace
}  // namespace kelvor
