// The work of a walk is bounded by the records, however the links are
// damaged: the two-record cycle at PAF's limit (RIN 1's marriages M1 -> M2
// -> M1, the two children of M1 each other's next sibling) once took 72 s
// and listed 163,649 lines. Steps are counted, not timed.
#include <gtest/gtest.h>

#include "selection/individual_walks.h"
#include "selection/marriage_walks.h"
#include "selection/selection_fixture.h"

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
constexpr int kPafLimit = 65535;

// 1 married to 2 (M1: children 4 and 5) and to 3 (M2: child 6), then
// people and marriages up to PAF's limit; M2 leads back to M1 and 5's next
// sibling is 4.
PafFiles cycleAtTheLimit() {
  PafDatabase db;
  db.addPerson(person('M', "1 JAN 1900"));
  db.addPerson(person('F', "2 JAN 1900"));
  db.addPerson(person('F', "3 JAN 1900"));
  for (int i = 4; i <= 6; ++i) db.addPerson(person('M', "4 JAN 1930"));
  db.addMarriage(marriage(1, 2, "5 MAY 1925", {4, 5}));
  db.addMarriage(marriage(1, 3, "6 JUN 1928", {6}));
  while (db.personCount() < kPafLimit) db.addPerson(person('M', "7 JUL 1950"));
  for (int i = 7; db.marriageCount() < kPafLimit / 2 - 8; i += 2) {
    db.addMarriage(marriage(i, i + 1, "8 AUG 1970", {}));
  }
  PafFiles files = db.build();
  patchUint16(files.marr, marriageOffset(2) + kHusbandNextOffset, 1);
  patchUint16(files.indiv, individualOffset(5) + kNextSiblingOffset, 4);
  return files;
}

// A small multiple of the records: each record entered once, each marriage
// taken and each child stepped over at most twice.
int64_t workBound(const RunState& run) { return 4 * (int64_t{run.indivCount} + run.marrCount); }

TEST(WalkBound, TheTwoRecordCycleAtPafsLimitEndsWithinTheBound) {
  static const PafFiles files = cycleAtTheLimit();
  struct BoundCase {
    const char* name;
    Walk walk;
    bool spouses;
    std::vector<int32_t> expected;
  };
  const BoundCase walks[] = {
      {"descendants with spouses", Walk::Descendants, true, {1, 2, 4, 5, 3, 6}},
      {"descendants without spouses", Walk::Descendants, false, {1, 4, 5, 6}},
      {"descendant marriages", Walk::DescendantMarriages, true, {1, 2}},
  };
  for (const BoundCase& w : walks) {
    SelectionFixture f;
    f.state.settings.includeSpouses = w.spouses;
    walkOn(f, files, w.walk, 1);
    EXPECT_LE(f.run.walkSteps, workBound(f.run)) << w.name;
    EXPECT_EQ(f.unsortedNumbers(), w.expected) << w.name;
  }
}

}  // namespace
}  // namespace kelvor
