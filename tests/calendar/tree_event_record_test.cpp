// The records of the calendar outputs built straight from a family tree
// read from GEDCOM: whole UTF-8 names and places, marriage places, dates as
// written, the living rule with undated deaths, and REFNs of any length.
#include "calendar/tree_event_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/gedcom_tree.h"
#include "paf/names.h"
#include "platform/unicode_text.h"
#include "run/run_state.h"

namespace kelvor {
namespace {

using tree::EventKind;

// The year the living rule counts from. It is fixed so that the expected ages do not change with
// the clock.
constexpr int16_t kThisYear = 2027;

// Nine people and three families. Their position gives their number, so @I1@ is RIN 1 and @F1@ is
// MRIN 1, and the tables below refer to them that way. Family 1 joins 5 and 3, family 2 has no
// husband, family 3 joins 6 and 7. Adding a tenth person would make the number 10 valid, which the
// test of numbers outside the tree relies on being absent.
const char kFamilyFile[] =
    "0 HEAD\n"
    "1 CHAR UTF-8\n"
    "0 @I1@ INDI\n"
    "1 NAME 小明 /王/\n"
    "1 BIRT\n"
    "2 DATE 12 JAN 1712/13\n"
    "2 PLAC 北京\n"
    "0 @I2@ INDI\n"
    "1 NAME Lech /Wałęsa/\n"
    "1 BIRT\n"
    "2 DATE 29 SEP 1943\n"
    "2 PLAC Popowo\n"
    "0 @I3@ INDI\n"
    "1 NAME Anna /Nowak/\n"
    "1 SEX F\n"
    "1 BIRT\n"
    "2 DATE 3 MAY 1990\n"
    "2 PLAC Łódź, Województwo łódzkie, Polska\n"
    "1 DEAT Y\n"
    "1 FAMS @F1@\n"
    "0 @I4@ INDI\n"
    "1 NAME Maria /de Medici/\n"
    "2 SPFX de\n"
    "2 SURN Medici\n"
    "1 SEX F\n"
    "1 BIRT\n"
    "2 DATE 26 APR 1575\n"
    "1 FAMS @F2@\n"
    "0 @I5@ INDI\n"
    "1 NAME John /Smith/\n"
    "2 NPFX Sir\n"
    "2 NSFX Jr.\n"
    "1 SEX M\n"
    "1 BIRT\n"
    "2 DATE ABT 5 JAN 2000\n"
    "1 REFN ABCDEFGHIJKLMNOP-17\n"
    "1 FAMS @F1@\n"
    "0 @I6@ INDI\n"
    "1 NAME Jan /Kowalski/\n"
    "1 SEX M\n"
    "1 BIRT\n"
    "2 DATE JULIAN 12 AUG 1401\n"
    "1 FAMS @F3@\n"
    "0 @I7@ INDI\n"
    "1 NAME Karl /Weber/\n"
    "1 SEX F\n"
    "1 BIRT\n"
    "2 DATE 1950\n"
    "2 PLAC Bonn\n"
    "1 CHR\n"
    "2 DATE 2 FEB 1950\n"
    "2 PLAC Köln\n"
    "1 FAMS @F3@\n"
    "0 @I8@ INDI\n"
    "1 NAME Frederick_IV /Oldenburg/\n"
    "1 TITL King_of Denmark\n"
    "1 DEAT\n"
    "2 DATE BET 12 OCT 1730 AND 1731\n"
    "2 PLAC Odense\n"
    "1 BURI\n"
    "2 DATE 6 DEC 1730\n"
    "2 PLAC Roskilde\n"
    "0 @I9@ INDI\n"
    "1 NAME Ewa /Lis/\n"
    "1 BIRT\n"
    "2 DATE 1 MAR 1980\n"
    "1 DEAT\n"
    "2 DATE sometime in spring\n"
    "0 @F1@ FAM\n"
    "1 HUSB @I5@\n"
    "1 WIFE @I3@\n"
    "1 MARR\n"
    "2 DATE 10 JUN 2020\n"
    "2 PLAC Łódź\n"
    "0 @F2@ FAM\n"
    "1 WIFE @I4@\n"
    "1 MARR\n"
    "2 DATE 4 NOV 1600\n"
    "2 PLAC Firenze\n"
    "0 @F3@ FAM\n"
    "1 HUSB @I6@\n"
    "1 WIFE @I7@\n"
    "1 MARR\n"
    "2 DATE 1 MAY 2000\n"
    "0 TRLR\n";

// A text that cannot be read is reported as a failure and gives an empty tree, so the value of a
// failed result is never touched.
tree::Tree readTree(std::string_view text) {
  StatusOr<gedcom::GedcomTree> read = gedcom::readGedcomTree(text, "family.ged");
  EXPECT_TRUE(read.isOk()) << read.status().message();
  return read.isOk() ? std::move(read.value().tree) : tree::Tree{};
}

// The key the selection gives: the first year of a dual year, as the lists
// show it.
DateKey keyOf(const tree::Date& date) {
  // 12 January 1712/13 gives 1000000 + 120000 + 1712 = 1121712.
  return date.month * 1000000 + date.day * 10000 + date.year;
}

// Everything but the kind of list and the use of christenings stays at the defaults for the fixed
// year.
RunSettings settingsFor(EventType kind, bool christenings = false) {
  RunSettings settings = RunSettings::defaults(kThisYear);
  settings.eventType = kind;
  settings.christenings = christenings;
  return settings;
}

// The entry the selection writes for individual `rin` and the event it
// chose.
EventEntry individualEntry(const tree::Tree& t, int32_t rin, EventKind kind) {
  EventEntry entry;
  // RINs count from 1 and the individuals from 0. at() throws for a number outside the tree, so
  // entries for such numbers have to be made by hand. When the person has no event of this kind,
  // the key is 0.
  const tree::Event* event = t.event(t.individuals.at(static_cast<size_t>(rin - 1)), kind);
  entry.fields[0] = event == nullptr ? 0 : keyOf(event->date);
  entry.fields[1] = rin;
  return entry;
}

// Field 0 is the date key, 1 the MRIN, 2 and 3 the RINs of husband and wife. The family must have
// a marriage event, since its date is read without a test.
EventEntry marriageEntry(const tree::Tree& t, int32_t mrin) {
  const tree::Family& family = t.families.at(static_cast<size_t>(mrin - 1));
  EventEntry entry;
  entry.fields[0] = keyOf(t.marriage(family)->date);
  entry.fields[1] = mrin;
  // A missing spouse is written as 0, which no person has as a number because RINs start at 1.
  entry.fields[2] = family.husband == tree::kNone ? 0 : static_cast<int32_t>(family.husband + 1);
  entry.fields[3] = family.wife == tree::kNone ? 0 : static_cast<int32_t>(family.wife + 1);
  return entry;
}

// The tree is read anew for each test, so a test may change its own copy, as the one on married
// surnames does.
class TreeEventRecord : public ::testing::Test {
 protected:
  void SetUp() override { tree_ = readTree(kFamilyFile); }
  // `kind` is the list being made and `event` the one whose date the entry carries. They differ
  // when a christening appears among the birthdays.
  EventRecord individual(int32_t rin, EventType kind, EventKind event,
                         bool christenings = false) const {
    return treeEventRecord(tree_, settingsFor(kind, christenings),
                           individualEntry(tree_, rin, event));
  }
  EventRecord marriage(int32_t mrin) const {
    return treeEventRecord(tree_, settingsFor(EventType::Marriages), marriageEntry(tree_, mrin));
  }

  tree::Tree tree_;
};

// One person, the event chosen for them and the record expected from it. `kind` goes into the
// settings, `event` into the entry.
struct IndividualCase {
  const char* what;
  int32_t rin;
  EventType kind;
  EventKind event;  // the one the selection chose
  bool christenings;
  const char* name;
  const char* indexName;
  const char* place;
  const char* dateText;
  // The later year of a dual date: 1713 for 1712/13, although the date text keeps both.
  int16_t year;
  bool living;
  bool christening;
  const char* idNumber;
};

// Names that ASCII capitals alone make right; the others follow below.
const IndividualCase kIndividualCases[] = {
    {"a name without capitals, a dual year as written", 1, EventType::Birthdays, EventKind::Birth,
     false, "小明 王", "王, 小明", "北京", "12 Jan 1712/13", 1713, false, false, ""},
    {"a place whole, and DEAT Y is not living", 3, EventType::Birthdays, EventKind::Birth, false,
     "Anna NOWAK", "NOWAK, Anna", "Łódź, Województwo łódzkie, Polska", "3 May 1990", 1990, false,
     false, ""},
    {"a surname prefix as written", 4, EventType::Birthdays, EventKind::Birth, false,
     "Maria de MEDICI", "de MEDICI, Maria", "", "26 Apr 1575", 1575, false, false, ""},
    {"name prefix and suffix, a qualifier, a long REFN whole", 5, EventType::Birthdays,
     EventKind::Birth, false, "Sir John SMITH Jr.", "SMITH, Sir John Jr.", "", "abt 5 Jan 2000",
     2000, true, false, "ABCDEFGHIJKLMNOP-17"},
    {"a Julian date", 6, EventType::Birthdays, EventKind::Birth, false, "Jan KOWALSKI",
     "KOWALSKI, Jan", "", "12 Aug 1401 (Julian)", 1401, false, false, ""},
    {"a christening stands in for a birth without a day", 7, EventType::Birthdays,
     EventKind::Christening, true, "Karl WEBER", "WEBER, Karl", "Köln", "2 Feb 1950", 1950, true,
     true, ""},
    {"a death between two dates, _ as a blank, a title", 8, EventType::Deaths, EventKind::Death,
     false, "Frederick IV OLDENBURG King of Denmark", "OLDENBURG, Frederick IV King of Denmark",
     "Odense", "aft 12 Oct 1730", 1730, false, false, ""},
    {"a burial", 8, EventType::Burials, EventKind::Burial, false,
     "Frederick IV OLDENBURG King of Denmark", "OLDENBURG, Frederick IV King of Denmark",
     "Roskilde", "6 Dec 1730", 1730, false, false, ""},
    {"a death whose date cannot be read is not living", 9, EventType::Birthdays, EventKind::Birth,
     false, "Ewa LIS", "LIS, Ewa", "", "1 Mar 1980", 1980, false, false, ""},
};

TEST_F(TreeEventRecord, IndividualRecordsComeFromTheTree) {
  for (const IndividualCase& c : kIndividualCases) {
    SCOPED_TRACE(c.what);
    const EventRecord r = individual(c.rin, c.kind, c.event, c.christenings);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.recordNumber, c.rin);
    EXPECT_EQ(r.name, c.name);
    // The checks below read people[0], so an empty list has to end the test here.
    ASSERT_EQ(r.people.size(), 1u);
    EXPECT_EQ(r.people[0].rin, c.rin);
    EXPECT_TRUE(r.people[0].known);
    // For one person the name of the record and the name with the given names first are the same
    // text.
    EXPECT_EQ(r.people[0].givenFirst, c.name);
    EXPECT_EQ(r.people[0].indexName, c.indexName);
    EXPECT_EQ(r.place, c.place);
    EXPECT_EQ(r.dateText, c.dateText);
    EXPECT_EQ(r.year, c.year);
    EXPECT_EQ(r.living, c.living);
    EXPECT_EQ(r.christening, c.christening);
    EXPECT_EQ(r.idNumber, c.idNumber);
  }
}

TEST_F(TreeEventRecord, DualYearCountsAsItsLaterYear) {
  const EventRecord r = individual(1, EventType::Birthdays, EventKind::Birth);
  // The key keeps the earlier year, 1712, as the entry gave it. Only the year of the record moves
  // on to 1713.
  EXPECT_EQ(r.dateKey, 1 * 1000000 + 12 * 10000 + 1712);
  EXPECT_EQ(r.day, 12);
  EXPECT_EQ(r.month, 1);
  EXPECT_EQ(r.qualifier, DateQualifier::None);
  EXPECT_TRUE(r.onCalendarDay());
}

// Needs upperCaseText of every script (ICU); the stand-in of ASCII alone
// does not pass it.
TEST_F(TreeEventRecord, SurnamesAreInCapitalsOfTheirScript) {
  // The surname is written "Wałęsa" in the file; ł and ę lie outside ASCII and need their own
  // capitals, both in the name and in the index form.
  const EventRecord r = individual(2, EventType::Birthdays, EventKind::Birth);
  EXPECT_EQ(r.name, "Lech WAŁĘSA");
  EXPECT_EQ(r.people.at(0).indexName, "WAŁĘSA, Lech");
  EXPECT_TRUE(r.living);
}

TEST_F(TreeEventRecord, LivingFollowsTheOneRule) {
  // Lech (1943) is 84, within 106 years; Maria (1575) is not; a death or
  // burial is never living.
  EXPECT_TRUE(individual(2, EventType::Birthdays, EventKind::Birth).living);
  EXPECT_FALSE(individual(4, EventType::Birthdays, EventKind::Birth).living);
  EXPECT_FALSE(individual(8, EventType::Deaths, EventKind::Death).living);
  RunSettings later = settingsFor(EventType::Birthdays);
  // In 2049 exactly 106 years have passed since 1943, and that is already too many: the limit
  // itself no longer counts as living.
  later.currentYear = 1943 + 106;
  EXPECT_FALSE(treeEventRecord(tree_, later, individualEntry(tree_, 2, EventKind::Birth)).living);
}

// Each of these families has a wife, so only the husband needs a flag for being known.
struct MarriageCase {
  const char* what;
  int32_t mrin;
  const char* name;
  const char* husband;
  bool husbandKnown;
  const char* wife;
  const char* place;
  const char* dateText;
  bool living;
};

// One dead spouse is enough to make a couple not living: Anna in family 1 has only "DEAT Y",
// without a date. Family 3 counts as living although Jan's own record, with a birth in 1401, does
// not, so the couple is not judged by his birth year.
const MarriageCase kMarriageCases[] = {
    {"a marriage place, a wife who died without a date", 1, "Sir John SMITH Jr. and Anna NOWAK",
     "Sir John SMITH Jr.", true, "Anna NOWAK", "Łódź", "10 Jun 2020", false},
    {"a missing husband", 2, "Unknown and Maria de MEDICI", "Unknown", false, "Maria de MEDICI",
     "Firenze", "4 Nov 1600", false},
    {"both living, no place", 3, "Jan KOWALSKI and Karl WEBER", "Jan KOWALSKI", true, "Karl WEBER",
     "", "1 May 2000", true},
};

TEST_F(TreeEventRecord, MarriageRecordsComeFromTheTree) {
  for (const MarriageCase& c : kMarriageCases) {
    SCOPED_TRACE(c.what);
    const EventRecord r = marriage(c.mrin);
    EXPECT_EQ(r.kind, EventType::Marriages);
    EXPECT_EQ(r.recordNumber, c.mrin);
    EXPECT_EQ(r.name, c.name);
    // A missing spouse keeps a place in the list, so the husband is at 0 and the wife at 1 in each
    // case.
    ASSERT_EQ(r.people.size(), 2u);
    EXPECT_EQ(r.people[0].givenFirst, c.husband);
    EXPECT_EQ(r.people[0].known, c.husbandKnown);
    EXPECT_TRUE(r.people[1].known);
    EXPECT_EQ(r.people[1].givenFirst, c.wife);
    EXPECT_EQ(r.place, c.place);
    EXPECT_EQ(r.dateText, c.dateText);
    EXPECT_EQ(r.living, c.living);
    // John in family 1 has a REFN, but the record of his marriage does not take it over.
    EXPECT_EQ(r.idNumber, "");
  }
}

TEST_F(TreeEventRecord, SpousesAreNumberedAndNamedFirst) {
  const EventRecord r = marriage(3);
  EXPECT_EQ(r.people[0].rin, 6);
  EXPECT_EQ(r.people[1].rin, 7);
  EXPECT_EQ(r.people[0].firstName, "Jan");
  EXPECT_EQ(r.people[1].indexName, "WEBER, Karl");
  // The missing husband has the number 0, and "Unknown" stands alone in the index form, without a
  // comma.
  EXPECT_EQ(marriage(2).people[0].rin, 0);
  EXPECT_EQ(marriage(2).people[0].indexName, "Unknown");
}

TEST_F(TreeEventRecord, DivorceMarkIsTheEntrys) {
  EventEntry entry = marriageEntry(tree_, 1);
  // The family has no divorce in the file, so the mark can come only from this field of the entry.
  entry.fields[4] = 1;
  EXPECT_TRUE(treeEventRecord(tree_, settingsFor(EventType::Marriages), entry).divorced);
  EXPECT_FALSE(marriage(1).divorced);
}

TEST_F(TreeEventRecord, MarriedSurnameComesFromTheEntrysLink) {
  // The pool ends each text with a zero byte; the link is its offset + 1.
  const int32_t link = static_cast<int32_t>(tree_.texts.size()) + 1;
  // The link was computed from the size before these two additions, when that size was the offset
  // at which "Smith" would begin. Computed afterwards, it would lead past the text.
  tree_.texts += "Smith";
  // Added as a single character: as a string literal the zero byte would end the text at once and
  // nothing would be appended.
  tree_.texts += '\0';
  EventEntry entry = individualEntry(tree_, 3, EventKind::Birth);
  entry.fields[7] = link;
  RunSettings settings = settingsFor(EventType::Birthdays);
  settings.marriedNames = true;
  const EventRecord r = treeEventRecord(tree_, settings, entry);
  // The married surname takes the place of the surname, and the surname at birth moves into
  // brackets, also in the index form.
  EXPECT_EQ(r.name, "Anna (NOWAK) SMITH");
  EXPECT_EQ(r.people.at(0).indexName, "SMITH, Anna (NOWAK)");
  // The entry still holds its link; with the setting off it has no effect on the name.
  settings.marriedNames = false;
  EXPECT_EQ(treeEventRecord(tree_, settings, entry).name, "Anna NOWAK");
}

// Through the tree's records, as a run reads it: the married surname of a
// husband with a surname prefix keeps it ("de Medici" is no text of the
// pool on its own), and the selection's link for it leads to it.
TEST_F(TreeEventRecord, AMarriedSurnameKeepsItsPrefix) {
  const tree::TreeRecords records(tree_);
  EventEntry entry = individualEntry(tree_, 3, EventKind::Birth);
  // Individuals count from 0 here, so 3 is Maria with RIN 4, whereas the 3 passed to
  // individualEntry above is Anna's RIN.
  entry.fields[7] = records.surnameLinkOf(3);  // Maria de Medici's surname
  RunSettings settings = settingsFor(EventType::Birthdays);
  settings.marriedNames = true;
  // The records are passed along because the link was made by them. The test before this one makes
  // its link by hand and manages without them.
  const EventRecord r = treeEventRecord(tree_, settings, entry, &records);
  // A married surname is one text, all of it in capitals.
  EXPECT_EQ(r.name, "Anna (NOWAK) DE MEDICI");
  EXPECT_EQ(r.people.at(0).indexName, "DE MEDICI, Anna (NOWAK)");
  // The capitals of a surname are made once and kept.
  EXPECT_EQ(treeEventRecord(tree_, settingsFor(EventType::Birthdays),
                            individualEntry(tree_, 2, EventKind::Birth), &records)
                .name,
            "Lech WAŁĘSA");
}

// The selection takes the christening of a birth no list can show, and the
// record is the christening's.
TEST(TreeEventRecordOfChristening, StandsInForABirthOnADayNoCalendarHas) {
  const tree::Tree tree = readTree(
      "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Olga /Nie/\n1 BIRT\n2 DATE 30 FEB 1950\n"
      "2 PLAC Bonn\n1 CHR\n2 DATE 3 MAR 1950\n2 PLAC Köln\n0 TRLR\n");
  // The selection itself does not run here. The entry is given the christening as the selection
  // would choose it, and the setting allows christenings, so the place and date of 3 March have to
  // win over those of 30 February.
  const EventRecord r = treeEventRecord(tree, settingsFor(EventType::Birthdays, true),
                                        individualEntry(tree, 1, EventKind::Christening));
  EXPECT_TRUE(r.christening);
  EXPECT_EQ(r.place, "Köln");
  EXPECT_EQ(r.dateText, "3 Mar 1950");
}

TEST_F(TreeEventRecord, NumbersOutsideTheTreeGiveRecordsWithoutNames) {
  EventEntry entry;
  // The key of 1 May 1990, 5011990. It is set by hand because there is no person to take a date
  // from.
  entry.fields[0] = 5 * 1000000 + 1 * 10000 + 1990;
  // Just below the first number, negative, one past the ninth person, and far outside. For
  // marriages each of them lies outside the three families as well.
  for (const int32_t number : {0, -1, 10, 1 << 30}) {
    SCOPED_TRACE(number);
    entry.fields[1] = number;
    const EventRecord person = treeEventRecord(tree_, settingsFor(EventType::Birthdays), entry);
    // The list of people is empty, but the date is still written, since it comes from the entry's
    // key and not from the tree.
    EXPECT_TRUE(person.people.empty());
    EXPECT_EQ(person.dateText, "1 May 1990");
    const EventRecord couple = treeEventRecord(tree_, settingsFor(EventType::Marriages), entry);
    // A couple without a family still gets a name, made of the word used for a missing spouse.
    EXPECT_EQ(couple.name, "Unknown and Unknown");
    EXPECT_EQ(couple.place, "");
  }
}

TEST_F(TreeEventRecord, ARunOnATreeReadsNoPafFile) {
  RunState run;
  // Setting the tree is what turns the run away from the PAF files. The name file below is never
  // opened, so reading from it could not give Maria's name.
  run.tree = &tree_;
  NameFile names;
  const EventRecord r = buildEventRecord(names, run, settingsFor(EventType::Birthdays),
                                         individualEntry(tree_, 4, EventKind::Birth));
  EXPECT_EQ(r.name, "Maria de MEDICI");
  // The key found through the run has to equal the one made from the tree directly.
  EXPECT_EQ(treeKeyOf(names, run), treeKeyOfTree(tree_));
}

// The key joins the index name, the RIN and the birth date as day.month.year, with the later year
// of a dual date: 12 January 1712/13 ends in 12.1.1713. A person without a name is passed over,
// which is why Ann Lee appears with RIN 2, and a missing birth date gives 0.0.0.
TEST(TreeKeyOfTree, IsTheFirstNamedIndividual) {
  EXPECT_EQ(treeKeyOfTree(readTree(kFamilyFile)), "王, 小明|1|12.1.1713");
  EXPECT_EQ(treeKeyOfTree(readTree("0 HEAD\n0 @I1@ INDI\n1 SEX M\n"
                                   "0 @I2@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n")),
            "LEE, Ann|2|0.0.0");
  // With nobody named, or nobody in the tree at all, the key is empty.
  EXPECT_EQ(treeKeyOfTree(readTree("0 HEAD\n0 @I1@ INDI\n1 SEX M\n0 TRLR\n")), "");
  EXPECT_EQ(treeKeyOfTree(tree::Tree{}), "");
}

}  // namespace
}  // namespace kelvor
