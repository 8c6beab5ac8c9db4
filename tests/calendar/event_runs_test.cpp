// The events of several runs gathered as records: the same selection as
// the lists, with the qualifier, the place, the spouses and the names in
// full and in UTF-8.
#include "calendar/event_runs.h"

#include <gtest/gtest.h>

#include "calendar/calendar_name.h"
#include "shell/shell_test_support.h"

namespace kelvor::testing {
namespace {

// Two marriages of one man, the second without a wife and on a day no
// calendar has; a name in code page 437; places of two parts.
pafwriter::PafDatabase recordsDatabase() {
  // The order of adding matters: the husband becomes record 1 and the wife 2, the numbers the
  // tests expect, and the marriages count from 1 on their own.
  pafwriter::PafDatabase db;
  pafwriter::Person husband;
  husband.surname = "M\x81LLER";  // ü in code page 437
  husband.given1 = "Hans";
  husband.given2 = "Peter";
  husband.birthDate = "ABT 24 MAY 1819";
  // A place has four parts; the two empty ones must leave no stray commas in "Kensington Palace,
  // London".
  husband.birthPlace = {"Kensington Palace", "", "London", ""};
  husband.deathDate = "22 JAN 1901";
  // Padded on both sides, to show that the record carries the trimmed "ID-7".
  husband.idNumber = "  ID-7    ";
  pafwriter::Person wife;
  wife.surname = "JONES";
  wife.given1 = "Ann";
  wife.sex = 'F';
  wife.birthDate = "29 FEB 1820";
  pafwriter::Person late;
  late.surname = "SMITH";
  late.given1 = "Tom";
  late.birthDate = "31 APR 1850";
  const int h = db.addPerson(husband);
  const int w = db.addPerson(wife);
  db.addPerson(late);
  pafwriter::Marriage first;
  first.husband = h;
  first.wife = w;
  first.date = "BEF 10 FEB 1840";
  // The harness turns showDivorced on, without which this marriage would not be selected.
  first.divorced = true;
  db.addMarriage(first);
  pafwriter::Marriage second;
  second.husband = h;
  second.date = "AFT 3 MAR 1700/01";
  db.addMarriage(second);
  return db;
}

// Writes the database into a directory of its own and reads the two headers back into the
// settings, since gathering works from the program state. The title "Deaths" is there so that a
// test can see it restored.
struct RecordsHarness : ShellHarness {
  RecordsHarness() {
    const std::string dir = tmp.subdir("paf");
    recordsDatabase().write(dir);
    state.dataDirectory = dir;
    state.settings.indivHeader = readPafHeader(dir, kIndividualFileName).value();
    state.settings.marrHeader = readPafHeader(dir, kMarriageFileName).value();
    state.settings.showDivorced = true;
    state.reportTitle = "Deaths";
  }
  // Collects into events and notes the outcome of each kind in the order asked, including kinds
  // that found nothing.
  Status gather(const std::vector<RunKind>& kinds) {
    return gatherEventsOfRuns(
        context, kinds, presetStart(0), events,
        [this](const RunKind&, const Status& selected) { outcomes.push_back(selected.code()); });
  }
  GatheredEvents events;
  std::vector<Status::Code> outcomes;
};

const RunKind kBirthdays{EventType::Birthdays, false, "All birthdays"};
const RunKind kMarriages{EventType::Marriages, false, "All marriages"};
const RunKind kBurials{EventType::Burials, false, "Burials"};

TEST(EventRuns, RecordsCarryWhatTheListShowsUnfittedAndInUtf8) {
  RecordsHarness h;
  // One kind without events does not fail the whole run: the burials report NothingFound among the
  // outcomes, yet the result is Ok.
  ASSERT_TRUE(h.gather({kBirthdays, kBurials, kMarriages}).isOk());
  EXPECT_EQ(h.outcomes, (std::vector<Status::Code>{Status::Code::Ok, Status::Code::NothingFound,
                                                   Status::Code::Ok}));
  const std::vector<EventRecord>& r = h.events.records;
  // Three births and two marriages; the checks below index into them. Calendar order goes by month
  // and day and not by year: 29 February 1820, 31 April 1850, then 24 May 1819.
  ASSERT_EQ(r.size(), 5u);

  // Birthdays in calendar order, then the marriages.
  EXPECT_EQ(r[0].name, "Ann JONES");
  EXPECT_EQ(r[0].dateText, "29 Feb 1820");
  EXPECT_TRUE(r[0].onCalendarDay());
  EXPECT_EQ(r[1].name, "Tom SMITH");
  EXPECT_FALSE(r[1].onCalendarDay());  // 31 April stays a record; writers leave it out

  const EventRecord& born = r[2];
  EXPECT_EQ(born.kind, EventType::Birthdays);
  // The small ü stored as byte 0x81 comes out as a capital Ü in UTF-8, so the surname is both
  // converted and put in capitals.
  EXPECT_EQ(born.name, "Hans Peter M\u00dcLLER");
  ASSERT_EQ(born.people.size(), 1u);
  EXPECT_EQ(born.people[0].indexName, "M\u00dcLLER, Hans Peter");
  EXPECT_EQ(born.people[0].rin, 1);
  EXPECT_EQ(born.qualifier, DateQualifier::About);
  EXPECT_EQ(born.dateText, "abt 24 May 1819");
  EXPECT_EQ(born.day, 24);
  EXPECT_EQ(born.month, 5);
  EXPECT_EQ(born.year, 1819);
  EXPECT_EQ(born.place, "Kensington Palace, London");
  EXPECT_EQ(born.recordNumber, 1);
  EXPECT_EQ(born.idNumber, "ID-7");

  const EventRecord& married = r[3];  // 10 Feb comes before 3 Mar
  EXPECT_EQ(married.kind, EventType::Marriages);
  EXPECT_EQ(married.name, "Hans Peter M\u00dcLLER and Ann JONES");
  EXPECT_EQ(married.dateText, "bef 10 Feb 1840");
  EXPECT_TRUE(married.divorced);
  ASSERT_EQ(married.people.size(), 2u);
  EXPECT_EQ(married.people[0].rin, 1);
  EXPECT_EQ(married.people[1].rin, 2);
  EXPECT_EQ(married.people[1].indexName, "JONES, Ann");
  EXPECT_EQ(married.place, "");
  EXPECT_EQ(married.idNumber, "");
  // A marriage is numbered by its own record and not by the husband's, so his second marriage
  // below has number 2.
  EXPECT_EQ(married.recordNumber, 1);
  EXPECT_EQ(r[4].recordNumber, 2);
}

// A missing wife still takes the second place in people, with number 0 and known false, so code
// that expects a couple finds two entries. The date 1700/01 keeps 1700 in the number and in the
// text.
TEST(EventRuns, AMissingSpouseIsUnknownAndADualYearKeepsItsFirstYear) {
  RecordsHarness h;
  ASSERT_TRUE(h.gather({kMarriages}).isOk());
  ASSERT_EQ(h.events.records.size(), 2u);
  const EventRecord& second = h.events.records[1];
  EXPECT_EQ(second.name, "Hans Peter M\u00dcLLER and Unknown");
  EXPECT_FALSE(second.people[1].known);
  EXPECT_EQ(second.people[1].rin, 0);
  EXPECT_EQ(second.year, 1700);
  EXPECT_EQ(second.dateText, "aft 3 Mar 1700");
  EXPECT_EQ(second.recordNumber, 2);
}

TEST(EventRuns, TheSameSettingsSelectTheSameEvents) {
  RecordsHarness h;
  // The births of 1819 and 1820 and the marriage of 1700 remain. The 1840 marriage is excluded
  // twice, by its year and by the divorce.
  h.state.settings.onlyBefore = 1830;  // the 1850 birthday and the 1840 marriage drop out
  h.state.settings.showDivorced = false;
  ASSERT_TRUE(h.gather({kBirthdays, kMarriages}).isOk());
  std::vector<std::string> names;
  for (const EventRecord& r : h.events.records) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Ann JONES", "Hans Peter M\u00dcLLER",
                                             "Hans Peter M\u00dcLLER and Unknown"}));
}

TEST(EventRuns, TheEventSettingsAndTitleAreRestored) {
  RecordsHarness h;
  // Both values differ from what the run needs: it gathers births and marriages, the latter of the
  // living only, so a setting left behind by either kind would show.
  h.state.settings.eventType = EventType::Deaths;
  h.state.settings.livingOnly = false;
  ASSERT_TRUE(
      h.gather({kBirthdays, RunKind{EventType::Marriages, true, "Living marriages"}}).isOk());
  EXPECT_EQ(h.state.settings.eventType, EventType::Deaths);
  EXPECT_FALSE(h.state.settings.livingOnly);
  EXPECT_EQ(h.state.reportTitle, "Deaths");
}

// With no events in any kind the whole run reports NothingFound, with the message for the user,
// and the records stay empty.
TEST(EventRuns, NoKindWithEventsIsNothingFound) {
  RecordsHarness h;
  Status status = h.gather({kBurials});
  EXPECT_EQ(status.code(), Status::Code::NothingFound);
  EXPECT_EQ(status.message(), "No events found.");
  EXPECT_TRUE(h.events.records.empty());
}

TEST(EventRuns, TheTreeKeyDependsOnTheTreeNotOnItsDirectory) {
  RecordsHarness a;
  ASSERT_TRUE(a.gather({kBirthdays}).isOk());
  RecordsHarness b;  // the same tree in another directory
  // A different kind as well as a different directory, so an equal key shows that neither has a
  // part in it.
  ASSERT_TRUE(b.gather({kMarriages}).isOk());
  EXPECT_FALSE(a.events.treeKey.empty());
  EXPECT_EQ(a.events.treeKey, b.events.treeKey);

  // A plain ShellHarness, because RecordsHarness would write the first tree again; the directory
  // and headers are therefore set here by hand.
  ShellHarness other;
  const std::string dir = writeCoupleDatabase(other.tmp, "couple");
  other.state.dataDirectory = dir;
  other.state.settings.indivHeader = readPafHeader(dir, kIndividualFileName).value();
  other.state.settings.marrHeader = readPafHeader(dir, kMarriageFileName).value();
  GatheredEvents events;
  ASSERT_TRUE(gatherEventsOfRuns(other.context, {kBirthdays}, presetStart(0), events).isOk());
  EXPECT_NE(events.treeKey, a.events.treeKey);
}

TEST(CalendarName, TheDatabaseAndTheKindsInWords) {
  const RunKind living{EventType::Birthdays, true, "Living birthdays"};
  const RunKind deaths{EventType::Deaths, false, "Deaths"};
  // The "All" of a title is dropped and "living" kept. Two kinds are joined by "and", further ones
  // by commas before it, and an empty database name leaves no space at the front.
  EXPECT_EQ(calendarName("royal92", {kBirthdays}), "royal92 birthdays");
  EXPECT_EQ(calendarName("royal92", {living, kMarriages}),
            "royal92 living birthdays and marriages");
  EXPECT_EQ(calendarName("royal92", {kBirthdays, kMarriages, deaths}),
            "royal92 birthdays, marriages and deaths");
  EXPECT_EQ(calendarName("", {kBurials}), "burials");

  ProgramState state;
  // The slash at the end must not make the last part of the path empty.
  state.dataDirectory = "/home/ann/paf/";
  EXPECT_EQ(databaseNameOf(state), "paf");
  // A label goes before the directory's name and loses its extension, here in capitals.
  state.databaseLabel = "royal92.GED";
  EXPECT_EQ(databaseNameOf(state), "royal92");
}

}  // namespace
}  // namespace kelvor::testing
