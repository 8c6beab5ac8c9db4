#include "selection/individual_walks.h"

#include <gtest/gtest.h>

#include <numeric>

#include "core/progress_display.h"
#include "core/screen_progress.h"
#include "selection/selection_fixture.h"
#include "selection/walk_count.h"

namespace kelvor {
namespace {

using pafwriter::individualOffset;
using pafwriter::marriageOffset;
using pafwriter::patchUint16;
using testing::marriage;
using testing::PafDatabase;
using testing::PafFiles;
using testing::person;
using testing::SelectionFixture;
using testing::Walk;
using testing::walkOn;

constexpr size_t kSexOffset = 10;
constexpr size_t kNextSiblingOffset = 74;
constexpr size_t kParentsOffset = 78;
constexpr size_t kHusbandNextOffset = 23;

std::string born(int n) {
  return std::to_string(n % 28 + 1) + " MAR " + std::to_string(1800 + n % 150);
}

// Seven people, each born: 1 is the child of 2 and 3; 2 the child of 4 and
// 5; 3 the child of 6 and 7; 6 also the child of 4 and 5 (pedigree
// collapse: 4 and 5 are reached twice).
PafDatabase pedigree() {
  PafDatabase db;
  const char sexes[] = "MMFMFMF";
  for (int i = 1; i <= 7; ++i) db.addPerson(person(sexes[i - 1], born(i)));
  db.addMarriage(marriage(2, 3, "", {1}));
  db.addMarriage(marriage(4, 5, "", {2, 6}));
  db.addMarriage(marriage(6, 7, "", {3}));
  return db;
}

std::string walkRow(const char* heading, int count) {
  std::string row = std::string(9, ' ') + heading;
  row.resize(32, ' ');
  return row + formatCount5(count);
}

class IndividualWalks : public testing::WalkTest {};

TEST_F(IndividualWalks, AncestorsFatherLineFirstAndEachOnce) {
  walk(pedigree(), Walk::Ancestors, 1, kFindingAncestors);
  EXPECT_EQ(f.unsortedNumbers(), (std::vector<int32_t>{1, 2, 4, 5, 3, 6, 7}));
  EXPECT_EQ(f.run.walkCount, 7);
  EXPECT_EQ(f.vc.screen.rowTrimmed(15), walkRow(kFindingAncestors, 7));
  EXPECT_EQ(f.vc.screen.cursorRow(), 15);
}

TEST_F(IndividualWalks, AncestorsSkipParentsOutOfRange) {
  PafFiles files = pedigree().build();
  patchUint16(files.indiv, individualOffset(3) + kParentsOffset, 999);  // no such marriage
  patchUint16(files.marr, marriageOffset(2) + 2, 999);                  // no such mother
  walk(files, Walk::Ancestors, 1);
  EXPECT_EQ(f.unsortedNumbers(), (std::vector<int32_t>{1, 2, 4, 3}));
}

// 1 (M) married first 2, with children 4 and 5, then 3, with children 6
// and 5 (5 is reached through both marriages); then a marriage without a
// wife. 4 (F) married 7, with child 8, who is marked deleted although his
// own marriage to 14 has a child 13. 6 has sex "?" and two marriages,
// with children 10 and 12.
PafFiles descendants() {
  PafDatabase db;
  const char sexes[] = "MFFFMMMMFFFFMF";
  for (int i = 1; i <= 14; ++i) db.addPerson(person(sexes[i - 1], born(i)));
  db.person(6).sex = '?';
  db.addMarriage(marriage(1, 2, "", {4, 5}));
  db.addMarriage(marriage(1, 3, "", {6, 5}));
  db.addMarriage(marriage(1, 0));
  db.addMarriage(marriage(7, 4, "", {8}));
  db.addMarriage(marriage(6, 9, "", {10}));
  db.addMarriage(marriage(6, 11, "", {12}));
  db.addMarriage(marriage(8, 14, "", {13}));
  PafFiles files = db.build();
  files.indiv[individualOffset(8) + kSexOffset] = 'D';
  // The writer gives a child one family only; 5 is made a child of the
  // second marriage too by chaining it after 6.
  patchUint16(files.indiv, individualOffset(6) + kNextSiblingOffset, 5);
  return files;
}

TEST_F(IndividualWalks, DescendantsMarriageByMarriageWithSpouses) {
  walk(descendants(), Walk::Descendants, 1, kFindingDescendants);
  EXPECT_EQ(f.unsortedNumbers(), (std::vector<int32_t>{1, 2, 4, 7, 5, 3, 6, 10}));
  EXPECT_EQ(f.run.walkCount, 5);
  // The count overwrites the end of the heading, at column 33.
  EXPECT_EQ(f.vc.screen.rowTrimmed(15), walkRow(kFindingDescendants, 5));
}

TEST_F(IndividualWalks, DescendantsWithoutSpouses) {
  f.state.settings.includeSpouses = false;
  walk(descendants(), Walk::Descendants, 1);
  EXPECT_EQ(f.unsortedNumbers(), (std::vector<int32_t>{1, 4, 5, 6, 10}));
}

TEST_F(IndividualWalks, SpouseMarriedToTwoDescendantsIsListedTwice) {
  PafDatabase db;
  for (char sex : std::string("MFFM")) db.addPerson(person(sex, born(sex)));
  db.addMarriage(marriage(1, 2, "", {3}));
  db.addMarriage(marriage(4, 3));
  db.addMarriage(marriage(1, 0));
  db.addMarriage(marriage(1, 4));  // a damaged file: a man as wife
  walk(db, Walk::Descendants, 1);
  EXPECT_EQ(f.unsortedNumbers(), (std::vector<int32_t>{1, 2, 3, 4, 4}));
}

TEST_F(IndividualWalks, DeletedStartEndsTheWalk) {
  walk(descendants(), Walk::Descendants, 8);
  EXPECT_TRUE(f.unsorted().empty());
  EXPECT_EQ(f.run.walkCount, 0);
}

TEST_F(IndividualWalks, DamagedChainsInTheDescendantWalkEnd) {
  struct Damage {
    const char* name;
    size_t offset;  // into INDIV2.DAT or MARR2.DAT
    bool marriageFile;
    uint16_t value;
    std::vector<int32_t> expected;
  };
  const Damage cases[] = {
      {"sibling chain loops",
       individualOffset(5) + kNextSiblingOffset,
       false,
       4,
       {1, 2, 4, 7, 5, 3, 6, 10}},
      {"sibling past the file",
       individualOffset(4) + kNextSiblingOffset,
       false,
       999,
       {1, 2, 4, 7, 3, 6, 10, 5}},
      // 1's chain of marriages returns from the second to the first: the
      // chain ends at that repeat, so each wife is tested once.
      {"marriage chain loops",
       marriageOffset(2) + kHusbandNextOffset,
       true,
       1,
       {1, 2, 4, 7, 5, 3, 6, 10}},
  };
  for (const Damage& c : cases) {
    SelectionFixture damaged;
    PafFiles files = descendants();
    patchUint16(c.marriageFile ? files.marr : files.indiv, c.offset, c.value);
    walkOn(damaged, files, Walk::Descendants, 1);
    EXPECT_EQ(damaged.unsortedNumbers(), c.expected) << c.name;
  }
}

// One line of `generations` people: person n is the only child of person
// n + 1 (with no mother), and everybody is born.
PafDatabase line(int generations) {
  PafDatabase db;
  for (int i = 1; i <= generations; ++i) db.addPerson(person('M', born(i)));
  for (int i = 1; i < generations; ++i) db.addMarriage(marriage(i + 1, 0, "", {i}));
  return db;
}

TEST_F(IndividualWalks, ThousandsOfGenerationsDoNotExhaustTheStack) {
  constexpr int kGenerations = 32767;
  const PafFiles files = line(kGenerations).build();
  std::vector<int32_t> upwards(kGenerations);
  std::iota(upwards.begin(), upwards.end(), 1);

  walk(files, Walk::Ancestors, 1);
  EXPECT_EQ(f.unsortedNumbers(), upwards);
  EXPECT_EQ(f.run.walkCount, kGenerations);

  SelectionFixture g;
  walkOn(g, files, Walk::Descendants, kGenerations);
  std::vector<int32_t> downwards(upwards.rbegin(), upwards.rend());
  EXPECT_EQ(g.unsortedNumbers(), downwards);
}

}  // namespace
}  // namespace kelvor
