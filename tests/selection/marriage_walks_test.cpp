#include "selection/marriage_walks.h"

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

constexpr size_t kNextSiblingOffset = 74;
constexpr size_t kHusbandNextOffset = 23;
constexpr size_t kStatusOffset = 27;

std::string wed(int n) { return std::to_string(n % 28 + 1) + " JUN " + std::to_string(1900 + n); }

// 1 is the child of 2 and 3 (marriage A); 2 of 4 and 5 (B); 3 of 6 and 7
// (C); 4 and 6 both of 8 and 9 (D: reached twice); 7 of 10 and 11 (E).
// Added in the order E, C, A, D, B, so A..E are MRINs 3, 5, 2, 4, 1.
PafDatabase pedigree() {
  PafDatabase db;
  const char sexes[] = "MMFMFMFMFMF";
  for (int i = 1; i <= 11; ++i) db.addPerson(person(sexes[i - 1]));
  db.addMarriage(marriage(10, 11, wed(1), {7}));
  db.addMarriage(marriage(6, 7, wed(2), {3}));
  db.addMarriage(marriage(2, 3, wed(3), {1}));
  db.addMarriage(marriage(8, 9, wed(4), {4, 6}));
  db.addMarriage(marriage(4, 5, wed(5), {2}));
  return db;
}

std::string walkRow(const char* heading, int count) {
  std::string row = std::string(9, ' ') + heading;
  row.resize(32, ' ');
  return row + formatCount5(count);
}

class MarriageWalks : public testing::WalkTest {};

TEST_F(MarriageWalks, AncestorsParentsThenFatherSideThenMotherSide) {
  walk(pedigree(), Walk::AncestorMarriages, 1, kFindingAncestors);
  // A, B, D (father's side), C, E (mother's side); D is met again via 6.
  EXPECT_EQ(f.unsortedNumbers(), (std::vector<int32_t>{3, 5, 4, 2, 1}));
  EXPECT_EQ(f.run.walkCount, 5);
  EXPECT_EQ(f.vc.screen.rowTrimmed(15), walkRow(kFindingAncestors, 5));
}

TEST_F(MarriageWalks, AncestorsOfSomeoneWithoutParentsListNothing) {
  walk(pedigree(), Walk::AncestorMarriages, 8, kFindingAncestors);
  EXPECT_TRUE(f.unsorted().empty());
  EXPECT_EQ(f.run.walkCount, 0);
  EXPECT_EQ(f.vc.screen.rowTrimmed(15), std::string(9, ' ') + kFindingAncestors);
}

TEST_F(MarriageWalks, DeletedMarriageEndsOnlyItsBranch) {
  PafFiles files = pedigree().build();
  files.marr[marriageOffset(5) + kStatusOffset] = 'D';  // B
  walk(files, Walk::AncestorMarriages, 1);
  // D is not reached through 2 any more, but still through 6.
  EXPECT_EQ(f.unsortedNumbers(), (std::vector<int32_t>{3, 2, 4, 1}));
}

// 1 (M) married 2 (MRIN 1: children 3 and 4) and 5 (MRIN 2: child 6).
// 3 (F) married 7 (MRIN 3: child 8) and later 4 (MRIN 7). 4 (M) married
// 9 (MRIN 4), then 3 (MRIN 7, met before through 3), then 13 (MRIN 8).
// 6 has sex "?" and married 10 (MRIN 5: child 11) and 12 (MRIN 6).
PafDatabase descendants() {
  PafDatabase db;
  const char sexes[] = "MFFMFMMFFFMFF";
  for (int i = 1; i <= 13; ++i) db.addPerson(person(sexes[i - 1]));
  db.person(6).sex = '?';
  db.addMarriage(marriage(1, 2, wed(1), {3, 4}));
  db.addMarriage(marriage(1, 5, wed(2), {6}));
  db.addMarriage(marriage(7, 3, wed(3), {8}));
  db.addMarriage(marriage(4, 9, wed(4)));
  db.addMarriage(marriage(6, 10, wed(5), {11}));
  db.addMarriage(marriage(6, 12, wed(6)));
  db.addMarriage(marriage(4, 3, wed(7)));
  db.addMarriage(marriage(4, 13, wed(8)));
  return db;
}

TEST_F(MarriageWalks, DescendantsEachMarriageThenItsChildren) {
  walk(descendants(), Walk::DescendantMarriages, 1, kFindingDescendants);
  // 4's chain stops at MRIN 7, met through 3, so MRIN 8 is never listed;
  // 6 contributes its first marriage only.
  EXPECT_EQ(f.unsortedNumbers(), (std::vector<int32_t>{1, 3, 7, 4, 2, 5}));
  EXPECT_EQ(f.run.walkCount, 6);
  EXPECT_EQ(f.vc.screen.rowTrimmed(15), walkRow(kFindingDescendants, 6));
}

TEST_F(MarriageWalks, DamagedChainsInTheDescendantWalkEnd) {
  struct Damage {
    const char* name;
    size_t offset;
    bool marriageFile;
    uint16_t value;
    std::vector<int32_t> expected;
  };
  const Damage cases[] = {
      {"sibling chain loops",
       individualOffset(4) + kNextSiblingOffset,
       false,
       3,
       {1, 3, 7, 4, 2, 5}},
      {"marriage chain loops", marriageOffset(2) + kHusbandNextOffset, true, 1, {1, 3, 7, 4, 2, 5}},
      {"child past the file", marriageOffset(2) + 4, true, 999, {1, 3, 7, 4, 2}},
  };
  for (const Damage& c : cases) {
    SelectionFixture damaged;
    PafFiles files = descendants().build();
    patchUint16(c.marriageFile ? files.marr : files.indiv, c.offset, c.value);
    walkOn(damaged, files, Walk::DescendantMarriages, 1);
    EXPECT_EQ(damaged.unsortedNumbers(), c.expected) << c.name;
  }
}

TEST_F(MarriageWalks, ThousandsOfGenerationsDoNotExhaustTheStack) {
  constexpr int kGenerations = 32767;
  PafDatabase db;
  for (int i = 1; i <= kGenerations; ++i) db.addPerson(person('M'));
  // Marriage n: person n + 1 is the father of person n.
  for (int i = 1; i < kGenerations; ++i) db.addMarriage(marriage(i + 1, 0, wed(i % 90), {i}));
  PafFiles files = db.build();
  std::vector<int32_t> upwards(kGenerations - 1);
  std::iota(upwards.begin(), upwards.end(), 1);

  walk(files, Walk::AncestorMarriages, 1);
  EXPECT_EQ(f.unsortedNumbers(), upwards);

  SelectionFixture g;
  walkOn(g, files, Walk::DescendantMarriages, kGenerations);
  EXPECT_EQ(g.unsortedNumbers(), std::vector<int32_t>(upwards.rbegin(), upwards.rend()));
  EXPECT_EQ(g.run.walkCount, kGenerations - 1);
}

}  // namespace
}  // namespace kelvor
