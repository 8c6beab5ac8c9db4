/*
 * Checks which people the individual selection accepts and what it writes for them. The rule tests
 * call individualQualifies on records that hold nothing but encoded dates, with 2000 as the
 * current year, so they need no database. The last test goes the whole way: it builds a database,
 * passes record numbers to testIndividualEvent and compares the entries with the records they came
 * from.
 */
#include "selection/individual_event.h"

#include <gtest/gtest.h>

#include "selection/selection_fixture.h"

namespace kelvor {
namespace {

using testing::recordNumbersOf;
using testing::SelectionFixture;

struct DateRuleCase {
  const char* name;
  const char* birth;
  int16_t onlyAfter;
  int16_t onlyBefore;
  bool listed;
};

TEST(IndividualEvent, DateAndYearLimitRules) {
  // A date needs a day and a month, and its year must lie within the limits. A missing year counts
  // as 0: it fails the lower limit of 100 but passes when that limit is 0.
  const DateRuleCase cases[] = {
      {"full date", "12 JAN 1900", 100, 2000, true},
      {"no day", "JAN 1900", 100, 2000, false},
      {"no month", "12 1900", 100, 2000, false},
      {"day too large is no day", "35 MAR 1900", 100, 2000, false},
      {"no year under default limits", "12 JAN", 100, 2000, false},
      {"year 99 under default limits", "12 JAN 99", 100, 2000, false},
      {"year 100 is the lower limit", "12 JAN 100", 100, 2000, true},
      {"current year is the upper limit", "5 MAR 2000", 100, 2000, true},
      {"after the current year", "5 MAR 2001", 100, 2000, false},
      {"only 1900: 1900", "1 DEC 1900", 1900, 1900, true},
      {"only 1900: 1899", "31 DEC 1899", 1900, 1900, false},
      {"only 1900: 1901", "1 JAN 1901", 1900, 1900, false},
      {"qualifier does not matter", "ABT 3 FEB 1950", 100, 2000, true},
      {"no year with limit 0", "12 JAN", 0, 2000, true},
  };
  for (const DateRuleCase& c : cases) {
    RunSettings settings = RunSettings::defaults(2000);
    // Both limits are inclusive despite their names: with 1900 in both, 1900 passes while 1899 and
    // 1901 fail.
    settings.onlyAfter = c.onlyAfter;
    settings.onlyBefore = c.onlyBefore;
    IndividualRecord record;
    record.birthDate = encodePafDate(c.birth);
    EXPECT_EQ(individualQualifies(settings, record), c.listed) << c.name;
  }
}

struct LivingCase {
  const char* name;
  const char* birth;
  const char* death;
  const char* burial;
  bool listed;
};

// With 2000 as the current year, a birth in 1895 (105 years) still counts as living and one in
// 1894 (106 years) does not. A day, month or year alone in the death or burial date is enough to
// rule a person out, but a qualifier without any of them is not.
TEST(IndividualEvent, LivingRules) {
  const LivingCase cases[] = {
      {"born 105 years ago", "1 JAN 1895", "", "", true},
      {"born 106 years ago", "1 JAN 1894", "", "", false},
      {"born this year", "1 JAN 2000", "", "", true},
      {"full death date", "1 JAN 1950", "3 MAR 1990", "", false},
      {"death year only", "1 JAN 1950", "1990", "", false},
      {"death month only", "1 JAN 1950", "MAR", "", false},
      {"death day only", "1 JAN 1950", "3 ", "", false},
      {"burial year only", "1 JAN 1950", "", "1990", false},
      {"burial qualifier only is no date", "1 JAN 1950", "", "ABT", true},
  };
  for (const LivingCase& c : cases) {
    RunSettings settings = RunSettings::defaults(2000);
    settings.livingOnly = true;
    IndividualRecord record;
    record.birthDate = encodePafDate(c.birth);
    record.deathDate = encodePafDate(c.death);
    record.burialDate = encodePafDate(c.burial);
    // An empty string in the table stands for no date at all, so the field gets a default PafDate
    // whatever encodePafDate makes of the string.
    if (std::string(c.burial).empty()) record.burialDate = PafDate{};
    if (std::string(c.death).empty()) record.deathDate = PafDate{};
    EXPECT_EQ(individualQualifies(settings, record), c.listed) << c.name;
    // The same record must pass once the rule is off, which shows that a rejection above came from
    // the living rule and not from the birth date.
    settings.livingOnly = false;
    EXPECT_TRUE(individualQualifies(settings, record)) << c.name << " without the living rule";
  }
}

// Birth and death dates are complete while the burial lacks its day, so the burial check would
// wrongly pass if either of the other dates were used instead.
TEST(IndividualEvent, EventTypeChoosesTheDate) {
  IndividualRecord record;
  record.birthDate = encodePafDate("1 JAN 1900");
  record.deathDate = encodePafDate("2 FEB 1950");
  record.burialDate = encodePafDate("JUN 1950");
  RunSettings settings = RunSettings::defaults(2000);
  settings.eventType = EventType::Deaths;
  EXPECT_TRUE(individualQualifies(settings, record));
  EXPECT_EQ(decodePafDate(eventDateOf(record, EventType::Deaths)), (DecodedDate{2, 2, 1950}));
  settings.eventType = EventType::Burials;
  EXPECT_FALSE(individualQualifies(settings, record));  // the burial has no day
}

TEST(IndividualEvent, QualifyingIndividualBecomesAnEntry) {
  SelectionFixture f;
  testing::PafDatabase db;
  testing::Person woman = testing::person('F', "23 JAN 1911", "Brown", "Ada");
  woman.given2 = "May";
  woman.title = "Dr";
  woman.idNumber = "ID-7";
  db.addPerson(testing::person('M', "", "Grey", "Bob"));
  int rin = db.addPerson(woman);
  int unknown = db.addPerson(testing::person('?', "2 FEB 1912"));
  int man = db.addPerson(testing::person('M', "3 MAR 1913"));
  f.use(db);
  f.open();
  // Record 1 has no birth date and yields nothing, so four calls leave three entries, in the order
  // of the calls.
  for (int r : {1, rin, unknown, man}) testIndividualEvent(f.context, f.run, r);

  ASSERT_EQ(f.run.eventCount, 3);
  std::vector<EventEntry> entries = f.unsorted();
  ASSERT_EQ(entries.size(), 3u);
  const EventEntry& e = entries[0];
  // The links are numbers given out when the database is built, so the expected values are read
  // back from the record instead of being written here.
  readIndividual(f.run.indivFile, rin, f.run.individual);
  const IndividualRecord& r = f.run.individual;
  // The key is month * 1000000 + day * 10000 + year: 23 JAN 1911 gives 1000000 + 230000 + 1911.
  EXPECT_EQ(e.dateKey(), 1231911);
  EXPECT_EQ(e.recordNumber(), rin);
  EXPECT_EQ(e.given1Link(), r.given1Link);
  EXPECT_EQ(e.given2Link(), r.given2Link);
  EXPECT_EQ(e.given3Link(), 0);
  EXPECT_EQ(e.surnameLink(), r.surnameLink);
  EXPECT_EQ(e.titleLink(), r.titleLink);
  // Without these two checks, the comparisons above would also pass if both sides were 0.
  EXPECT_NE(e.given2Link(), 0);
  EXPECT_NE(e.titleLink(), 0);
  // The mark is 1 for any sex tested here other than "M", so "?" is treated like "F".
  EXPECT_EQ(e.sexMarkOrMarriedSurname(), 1);
  EXPECT_EQ(std::string(e.text.begin(), e.text.end()), "ID-7      ");
  EXPECT_EQ(entries[1].sexMarkOrMarriedSurname(), 1);  // unknown sex
  EXPECT_EQ(entries[2].sexMarkOrMarriedSurname(), 0);  // "M"
  EXPECT_EQ(recordNumbersOf(entries), (std::vector<int32_t>{rin, unknown, man}));
}

}  // namespace
}  // namespace kelvor
