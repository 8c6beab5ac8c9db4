/*
 * Checks which marriages testMarriageEvent lists and what their entries hold. The rule tests
 * describe a case as a Couple, and testCouple turns it into a database with one marriage, so the
 * number of entries, 1 or 0, tells whether it was listed. The last two tests build their own
 * databases, because they need several marriages or a patched link. Unlike the individual rules,
 * the living rule here must look up two other records, the husband and the wife.
 */
#include "selection/marriage_event.h"

#include <gtest/gtest.h>

#include "selection/selection_fixture.h"

namespace kelvor {
namespace {

using testing::Marriage;
using testing::PafDatabase;
using testing::Person;
using testing::SelectionFixture;

// The defaults describe a couple with both spouses recorded, no death or burial dates and no
// divorce, so a table row names just what differs. Designated initializers must follow declaration
// order, so reordering these fields breaks the rows.
struct Couple {
  const char* date = "";
  const char* husbandDeath = "";
  const char* husbandBurial = "";
  const char* wifeDeath = "";
  const char* wifeBurial = "";
  bool hasHusband = true;
  bool hasWife = true;
  bool divorced = false;
};

// Tests the one marriage of a database holding just this couple; returns
// the entries written.
std::vector<EventEntry> testCouple(const Couple& c, const RunSettings& settings) {
  SelectionFixture f;
  f.state.settings = settings;
  // Set after the caller's settings are copied in, so that their event type does not matter.
  f.state.settings.eventType = EventType::Marriages;
  PafDatabase db;
  Person husband = testing::person('M', "1 JAN 1890");
  husband.deathDate = c.husbandDeath;
  husband.burialDate = c.husbandBurial;
  Person wife = testing::person('F', "1 JAN 1891");
  wife.deathDate = c.wifeDeath;
  wife.burialDate = c.wifeBurial;
  int h = db.addPerson(husband);
  int w = db.addPerson(wife);
  Marriage m;
  // Link 0 means that no spouse is recorded. The person is still added to the file, but the
  // marriage no longer leads there.
  m.husband = c.hasHusband ? h : 0;
  m.wife = c.hasWife ? w : 0;
  m.date = c.date;
  m.divorced = c.divorced;
  db.addMarriage(m);
  f.use(db);
  f.open();
  testMarriageEvent(f.context, f.run, 1);
  return f.unsorted();
}

RunSettings settingsFor(bool living, bool showDivorced = false) {
  RunSettings s = RunSettings::defaults(SelectionFixture::kCurrentYear);
  s.livingOnly = living;
  s.showDivorced = showDivorced;
  return s;
}

struct LivingCase {
  const char* name;
  Couple couple;
  bool listed;
};

// With 2000 as the current year, a marriage of 1916 (84 years) passes and one of 1915 (85 years)
// fails. Any part of a death or burial date of either linked spouse also rules it out. A missing
// spouse is no obstacle, but the other one is still checked, as the last row shows.
TEST(MarriageEvent, LivingRules) {
  const LivingCase cases[] = {
      {"married 84 years ago", {.date = "1 JUN 1916"}, true},
      {"married 85 years ago", {.date = "1 JUN 1915"}, false},
      {"husband's death year", {.date = "1 JUN 1950", .husbandDeath = "1990"}, false},
      {"husband's burial month", {.date = "1 JUN 1950", .husbandBurial = "MAR"}, false},
      {"wife's full death date", {.date = "1 JUN 1950", .wifeDeath = "2 MAR 1990"}, false},
      {"wife's burial day", {.date = "1 JUN 1950", .wifeBurial = "2 "}, false},
      {"no husband recorded", {.date = "1 JUN 1950", .hasHusband = false}, true},
      {"no wife recorded", {.date = "1 JUN 1950", .hasWife = false}, true},
      {"no spouse recorded", {.date = "1 JUN 1950", .hasHusband = false, .hasWife = false}, true},
      {"missing wife, dead husband",
       {.date = "1 JUN 1950", .husbandDeath = "1990", .hasWife = false},
       false},
  };
  for (const LivingCase& c : cases) {
    EXPECT_EQ(testCouple(c.couple, settingsFor(true)).size(), c.listed ? 1u : 0u) << c.name;
    // Each couple must be listed with the rule off, so a 0 above can come from nothing but the
    // living rule.
    EXPECT_EQ(testCouple(c.couple, settingsFor(false)).size(), 1u) << c.name << ", all marriages";
  }
}

struct DateCase {
  const char* name;
  const char* date;
  int16_t onlyAfter;
  int16_t onlyBefore;
  bool listed;
};

TEST(MarriageEvent, DateAndYearLimitRules) {
  const DateCase cases[] = {
      {"full date", "4 JUL 1900", 100, 2000, true},
      {"no day", "JUL 1900", 100, 2000, false},
      {"no month", "4 1900", 100, 2000, false},
      {"no date", "", 100, 2000, false},
      {"only 1900: 1900", "31 DEC 1900", 1900, 1900, true},
      {"only 1900: 1899", "31 DEC 1899", 1900, 1900, false},
      {"only 1900: 1901", "1 JAN 1901", 1900, 1900, false},
  };
  for (const DateCase& c : cases) {
    // The living rule stays off because marriages of 1900 are 100 years old and would fail it
    // whatever the year limits are.
    RunSettings s = settingsFor(false);
    s.onlyAfter = c.onlyAfter;
    s.onlyBefore = c.onlyBefore;
    EXPECT_EQ(testCouple({.date = c.date}, s).size(), c.listed ? 1u : 0u) << c.name;
  }
}

TEST(MarriageEvent, DivorcedMarriagesOnlyWhenAskedForAndThenMarked) {
  Couple divorced{.date = "4 JUL 1950", .divorced = true};
  EXPECT_TRUE(testCouple(divorced, settingsFor(false, false)).empty());
  std::vector<EventEntry> shown = testCouple(divorced, settingsFor(false, true));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].divorceMark(), 1);
  // The same setting with a couple still married gives 0, so the mark follows the marriage and not
  // the setting.
  std::vector<EventEntry> married = testCouple({.date = "4 JUL 1950"}, settingsFor(false, true));
  ASSERT_EQ(married.size(), 1u);
  EXPECT_EQ(married[0].divorceMark(), 0);
}

TEST(MarriageEvent, EntryCarriesCoupleAndItsOwnNumber) {
  SelectionFixture f;
  f.state.settings.eventType = EventType::Marriages;
  PafDatabase db;
  int h = db.addPerson(testing::person('M'));
  int w = db.addPerson(testing::person('F'));
  db.addMarriage(testing::marriage(h, w, "1 JAN 1950"));
  // Without a day this marriage gets no entry, so the third marriage becomes entry 2 and its entry
  // number differs from its record number.
  db.addMarriage(testing::marriage(h, w, "JAN 1951"));
  // The spouses are swapped here, so the expected entry has w as husband link and h as wife link.
  db.addMarriage(testing::marriage(w, h, "9 NOV 1952"));
  f.use(db);
  f.open();
  for (int m = 1; m <= 3; ++m) testMarriageEvent(f.context, f.run, m);
  std::vector<EventEntry> entries = f.unsorted();
  ASSERT_EQ(entries.size(), 2u);
  EventEntry expected;
  // The key 11091952 is 11 * 1000000 + 9 * 10000 + 1952, for 9 NOV 1952. It is followed by record
  // number 3, the two spouse links and, further on, the entry's own number 2.
  expected.fields = {11091952, 3, w, h, 0, 0, 2, 0};
  expected.text.fill(' ');
  EXPECT_EQ(entries[1], expected);
  EXPECT_EQ(entries[0].ownEntryNumber(), 1);
  EXPECT_EQ(entries[0].dateKey(), 1011950);
}

TEST(MarriageEvent, SpouseLinkPastTheFileCountsAsMissing) {
  SelectionFixture f;
  f.state.settings = settingsFor(true);
  f.state.settings.eventType = EventType::Marriages;
  PafDatabase db;
  Person dead = testing::person('M');
  dead.deathDate = "1990";
  int h = db.addPerson(dead);
  int w = db.addPerson(testing::person('F'));
  db.addMarriage(testing::marriage(h, w, "1 JAN 1950"));
  testing::PafFiles files = db.build();
  // Overwrites the husband link at offset 0 with a number beyond the two people in the file. The
  // husband's death in 1990 would fail the living rule, so an entry shows that he is no longer
  // consulted; the entry keeps 999 as it was read.
  pafwriter::patchUint16(files.marr, pafwriter::marriageOffset(1) + 0, 999);
  f.use(files);
  f.open();
  testMarriageEvent(f.context, f.run, 1);
  ASSERT_EQ(f.unsorted().size(), 1u);
  EXPECT_EQ(f.unsorted()[0].husbandLink(), 999);
}

}  // namespace
}  // namespace kelvor
