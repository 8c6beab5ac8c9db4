/*
 * Runs the full individual and marriage scans over small databases built in memory, some with
 * their bytes patched afterwards. Patches go into the built files before use() hands them to the
 * fixture; open() then sets up the run, counts included, and the scan comes last. Results are read
 * from the unsorted entries, the record flags and the text left on the screen. The deleted records
 * carry content copied from a live one, so a scan that tested them would show it in the list.
 */
#include "selection/full_scan.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/progress_display.h"
#include "selection/individual_scan.h"
#include "selection/marriage_scan.h"
#include "selection/selection_fixture.h"

namespace kelvor {
namespace {

using pafwriter::individualOffset;
using pafwriter::marriageOffset;
using pafwriter::patchHeader;
using pafwriter::patchUint16;
using testing::PafDatabase;
using testing::PafFiles;
using testing::SelectionFixture;

const std::string kBar50(50, static_cast<char>(223));

// Five people born in 1901..1905; RINs 2 and 4 deleted, but with a birth
// date put back into their records, so that testing them would list them.
PafFiles fivePeopleTwoDeleted() {
  PafDatabase db;
  for (int i = 1; i <= 5; ++i) {
    db.addPerson(testing::person('F', std::to_string(i) + " JAN 190" + std::to_string(i)));
  }
  db.deletePerson(2);
  db.deletePerson(4);
  PafFiles files = db.build();
  for (int deleted : {2, 4}) {
    // Gives the deleted person the four date bytes of person 1, 1 JAN 1901. The copy is made on
    // the built bytes, after the deletions have been written.
    std::memcpy(&files.indiv[individualOffset(deleted) + 11],
                &files.indiv[individualOffset(1) + 11], 4);
  }
  return files;
}

// Nine spaces start the text at column 10, where the marriage test also puts the cursor.
std::string findingRow(const char* text, int count) {
  return std::string(9, ' ') + text + formatCount5(count);
}

TEST(FullScan, DeletedIndividualsAreCountedOffAndNeverTested) {
  SelectionFixture f;
  f.use(fivePeopleTwoDeleted());
  f.open();
  ASSERT_TRUE(selectIndividualEvents(f.context, f.run, presetStart(0)));

  EXPECT_EQ(f.unsortedNumbers(), (std::vector<int32_t>{1, 3, 5}));
  // Indexed by record number: slot 0 belongs to no person, so five people take six slots, and -1
  // marks the deleted 2 and 4.
  EXPECT_EQ(f.run.recordFlags, (std::vector<int16_t>{0, 0, -1, 0, -1, 0}));
  Screen& screen = f.vc.screen;
  // The count is the five records less the two deleted ones.
  EXPECT_EQ(screen.rowTrimmed(15), findingRow("Finding individuals......", 3));
  EXPECT_EQ(screen.rowTrimmed(22), std::string(29, ' ') + "Checking Individuals");
  // After 29 spaces the 20-character title covers columns 30 to 49, so these two checks look at
  // its first and last cell.
  EXPECT_EQ(screen.cell(22, 30).colors, kEmphasisColors);
  EXPECT_EQ(screen.cell(22, 49).colors, kEmphasisColors);
  EXPECT_EQ(screen.rowTrimmed(23), kProgressScale);
  EXPECT_EQ(screen.rowTrimmed(24), "  100 " + kBar50);
  // The label before the bar takes six columns, which makes column 7 the first cell of the bar.
  EXPECT_EQ(screen.cell(24, 7).colors, kProgressColors);
  EXPECT_NE(screen.rowText(1).find("KELVORMONTHLYFAMILYCALENDAR"), std::string::npos);
}

TEST(FullScan, DeletedMarriagesAreCountedOffAndNeverTested) {
  SelectionFixture f;
  f.state.settings.eventType = EventType::Marriages;
  PafDatabase db;
  int h = db.addPerson(testing::person('M'));
  int w = db.addPerson(testing::person('F'));
  for (int i = 1; i <= 4; ++i)
    db.addMarriage(testing::marriage(h, w, "2 MAY 195" + std::to_string(i)));
  db.deleteMarriage(3);
  PafFiles files = db.build();
  std::memcpy(&files.marr[marriageOffset(3) + 6], &files.marr[marriageOffset(1) + 6], 4);
  f.use(files);
  f.open();
  // The heading is expected in row 15 from column 10, so the cursor is placed there before the
  // scan; the individual tests make no such call.
  f.vc.screen.moveCursor(15, 10);
  selectAllMarriages(f.context, f.run);

  EXPECT_EQ(f.unsortedNumbers(), (std::vector<int32_t>{1, 2, 4}));
  EXPECT_EQ(f.run.recordFlags.size(), 5u);  // MARR2.DAT recordCount + 1
  Screen& screen = f.vc.screen;
  EXPECT_EQ(screen.rowTrimmed(15), findingRow("Finding marriages........", 3));
  EXPECT_EQ(screen.rowTrimmed(22), std::string(30, ' ') + "Checking Marriages");
  EXPECT_EQ(screen.cell(22, 31).colors, kEmphasisColors);
  EXPECT_EQ(screen.rowTrimmed(24), "  100 " + kBar50);
}

struct ChainDamage {
  const char* name;
  uint16_t lastLink;  // written into the last deleted record
  int expectedCount;
};

TEST(FullScan, DamagedDeletedChainsEnd) {
  const ChainDamage cases[] = {
      {"loops back to its head", 2, 3},
      {"loops onto itself", 4, 3},
      {"points past the file", 999, 3},
  };
  for (const ChainDamage& c : cases) {
    SelectionFixture f;
    PafFiles files = fivePeopleTwoDeleted();
    // A deleted record holds its link in its first two bytes. The chain runs from 2 to 4, so a new
    // link in record 4 sends it back to 2, onto 4 itself, or to 999 in a file of five.
    patchUint16(files.indiv, individualOffset(4), c.lastLink);
    f.use(files);
    f.open();
    ASSERT_TRUE(selectIndividualEvents(f.context, f.run, presetStart(0))) << c.name;
    // The count stays 5 - 2 = 3, because a record met again on a looping chain must not be counted
    // off twice.
    EXPECT_EQ(f.vc.screen.rowTrimmed(15), findingRow("Finding individuals......", c.expectedCount))
        << c.name;
    EXPECT_EQ(f.unsortedNumbers(), (std::vector<int32_t>{1, 3, 5})) << c.name;
  }
}

TEST(FullScan, HugeHeaderCountIsCutToWhatLinksCanReach) {
  SelectionFixture f;
  PafFiles files = fivePeopleTwoDeleted();
  // The count is cut to 65535, the largest value a 16-bit link can hold, which makes 65536 flags
  // with slot 0. The deleted chain still starts at record 2, so the heading shows 65535 - 2 =
  // 65533, though just three people have records that qualify.
  patchHeader(files.indiv, 999999999, 2);
  f.use(files);
  f.open();
  EXPECT_EQ(f.run.scannedCount, 65535);
  EXPECT_EQ(f.run.indivCount, 65535);
  EXPECT_EQ(f.run.recordFlags.size(), 65536u);
  ASSERT_TRUE(selectIndividualEvents(f.context, f.run, presetStart(0)));
  EXPECT_EQ(f.unsortedNumbers(), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_EQ(f.vc.screen.rowTrimmed(15), findingRow("Finding individuals......", 65533));
}

TEST(FullScan, NegativeHeaderCountScansNothing) {
  SelectionFixture f;
  PafFiles files = fivePeopleTwoDeleted();
  patchHeader(files.indiv, -5, 2);
  f.use(files);
  f.open();
  EXPECT_EQ(f.run.scannedCount, 0);
  // A count of -5 becomes 0, and a scan with nothing to read still reports success.
  ASSERT_TRUE(selectIndividualEvents(f.context, f.run, presetStart(0)));
  EXPECT_TRUE(f.unsorted().empty());
}

TEST(FullScan, TruncatedIndividualFileReadsMissingRecordsAsEmpty) {
  SelectionFixture f;
  PafFiles files = fivePeopleTwoDeleted();
  // Record 3 keeps its first 20 bytes (its birth date among them); records
  // 4 and 5 are gone, though the header still counts them.
  files.indiv.resize(individualOffset(3) + 20);
  f.use(files);
  f.open();
  ASSERT_TRUE(selectIndividualEvents(f.context, f.run, presetStart(0)));
  // The date of record 3 lies at bytes 11 to 14, inside the 20 that are kept. Person 5 would
  // qualify with a whole file, but a missing record has no date.
  EXPECT_EQ(f.unsortedNumbers(), (std::vector<int32_t>{1, 3}));
}

}  // namespace
}  // namespace kelvor
