/*
 * Checks how an event entry becomes a line of text, from the column header that sets the name
 * width to the finished line in its 120-byte element. A table of cases fixes the wording of each
 * layout; the later tests compare two ways to the same line, such as kept sources against fresh
 * ones, or filling in place against building and storing. In those tests the simpler way is the
 * measure, so an error common to both ways shows only in the tests with written-out text.
 */
#include "report/report_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "report/column_header.h"
#include "report/index_lines.h"
#include "report/report_line_array.h"
#include "report_fixture.h"

namespace kelvor {
namespace {

using testing::dateKey;
using testing::familyDatabase;
using testing::individualEntry;
using testing::marriageEntry;
using testing::OpenDatabase;
using testing::PafFixture;

// The width is what an 80-column line leaves for the name. With a RIN, 11 characters of date, 6 of
// number and a blank make 18, and 80 - 18 = 62; without an identifier 80 - 12 = 68; with an ID of
// 10 characters between blanks 80 - 23 = 57. Marriages have no ID number, so that option gives
// them the same header and width as None.
TEST(ColumnHeader, ByEventAndIdentifier) {
  struct Case {
    EventType event;
    IdentifierOption id;
    const char* header;
    int16_t width;
  };
  const Case cases[] = {
      {EventType::Birthdays, IdentifierOption::RinMrin, "   Date       RIN Name", 62},
      {EventType::Deaths, IdentifierOption::IdNumber, "   Date     ID Number  Name", 57},
      {EventType::Burials, IdentifierOption::None, "   Date     Name", 68},
      {EventType::Marriages, IdentifierOption::RinMrin, "   Date      MRIN Names", 62},
      {EventType::Marriages, IdentifierOption::None, "   Date     Names", 68},
      {EventType::Marriages, IdentifierOption::IdNumber, "   Date     Names", 68},
  };
  for (const Case& c : cases) {
    RunSettings s;
    s.eventType = c.event;
    s.identifierOption = c.id;
    ColumnLayout layout = buildColumnHeader(s);
    EXPECT_EQ(layout.columnHeader, c.header) << c.header;
    EXPECT_EQ(layout.nameWidth, c.width) << c.header;
  }
}

// The members are made in the order they are declared: the fixture is built from the database, and
// the open files need the fixture's directory. Another order would use a member before it exists.
// The helpers are public because the free functions below call them from outside the class.
class ReportLineTest : public ::testing::Test {
 public:
  ReportLineTest() : db(familyDatabase()), fx(db), open(fx) {}

  // The listed number and the person are separate on purpose: by default the line shows 123
  // although the name comes from person 1. The default date 5 Jan 1990 has the key 1 * 1000000 + 5
  // * 10000 + 1990 = 1051990.
  EventEntry birthday(DateKey key = dateKey(5, 1, 1990), int32_t rin = 123, int person = 1,
                      const std::string& married = "") {
    return individualEntry(fx, db, key, rin, person, married);
  }
  // Each call makes its own sources, so no name formatted for one case can reach the next. The
  // year 1997 shows only in calendar records, which carry the current year in the date and the
  // year of the event in parentheses.
  std::string line(PrintOption print, IdentifierOption id, EventType event, const EventEntry& entry,
                   bool marriedNames = false) {
    RunSettings s;
    s.printOption = print;
    s.identifierOption = id;
    s.eventType = event;
    s.marriedNames = marriedNames;
    LineSources sources = open.sources("1997");
    return buildReportLine(sources, buildColumnHeader(s).nameWidth, s, entry);
  }

  pafwriter::PafDatabase db;
  PafFixture fx;
  OpenDatabase open;
};

struct LineCase {
  const char* name;
  PrintOption print;
  IdentifierOption id;
  EventType event;
  // A function instead of a finished entry, because an individual's entry holds links into the
  // fixture's name file and the table is built before any fixture exists.
  std::function<EventEntry(ReportLineTest&)> entry;
  std::string expected;
  bool marriedNames = false;
};

constexpr auto kScreen = PrintOption::Screen;
constexpr auto kPrinter = PrintOption::Printer;
constexpr auto kPlain = PrintOption::PlainFile;
constexpr auto kCommaQuote = PrintOption::CommaQuoteFile;
constexpr auto kCalendar = PrintOption::CalendarFile;
constexpr auto kRin = IdentifierOption::RinMrin;
constexpr auto kId = IdentifierOption::IdNumber;
constexpr auto kNone = IdentifierOption::None;
constexpr auto kBirth = EventType::Birthdays;
constexpr auto kDeath = EventType::Deaths;
constexpr auto kMarriage = EventType::Marriages;

// The number takes six places, set to the right, so 123 follows three blanks.
EventEntry johnsBirthday(ReportLineTest& t) { return t.birthday(); }
// A short year is not padded: after "23 Dec 999" the number stands one column further left than
// after a year of four digits.
EventEntry lateInMonth(ReportLineTest& t) { return t.birthday(dateKey(23, 12, 999)); }
EventEntry shortYear(ReportLineTest& t) { return t.birthday(dateKey(7, 3, 57)); }
EventEntry marriedMary(ReportLineTest& t) { return t.birthday(dateKey(5, 1, 1990), 2, 2, "Smith"); }
// A marriage entry holds the RINs of the spouses and no name links, so it can be made without the
// fixture.
EventEntry wedding(ReportLineTest&) { return marriageEntry(dateKey(5, 1, 1990), 45, 1, 2); }
// The divorce flag puts an asterisk in place of the blank before the names; comma-quote records do
// not show it.
EventEntry divorce(ReportLineTest&) { return marriageEntry(dateKey(5, 1, 1990), 45, 1, 2, true); }
EventEntry noWife(ReportLineTest&) { return marriageEntry(dateKey(5, 1, 1990), 45, 1, 0); }
EventEntry noHusband(ReportLineTest&) { return marriageEntry(dateKey(5, 1, 1990), 45, 0, 2); }
// The database has six people, so RIN 999 lies past the file and reads as Unknown, just as RIN 0
// does.
EventEntry strayHusband(ReportLineTest&) { return marriageEntry(dateKey(5, 1, 1990), 45, 999, 2); }
// Five digits leave one blank between the year and the number.
EventEntry bigMrin(ReportLineTest&) { return marriageEntry(dateKey(15, 11, 2001), 12345, 1, 2); }

// A row that leaves out the last value has married names switched off. The same entry of Mary is
// listed with the option on and off, which shows that the setting decides and not the entry alone.
const LineCase kLineCases[] = {
    // Screen, printer and plain file share one layout.
    {"screen RIN birthday", kScreen, kRin, kBirth, johnsBirthday, " 5 Jan 1990   123 John SMITH"},
    {"printer RIN birthday", kPrinter, kRin, kBirth, johnsBirthday, " 5 Jan 1990   123 John SMITH"},
    {"plain None birthday", kPlain, kNone, kBirth, johnsBirthday, " 5 Jan 1990 John SMITH"},
    {"screen ID birthday", kScreen, kId, kBirth, johnsBirthday,
     " 5 Jan 1990   A-77     John SMITH"},
    {"two-digit day, short year", kScreen, kRin, kBirth, lateInMonth,
     "23 Dec 999   123 John SMITH"},
    {"deaths like birthdays", kScreen, kNone, kDeath, johnsBirthday, " 5 Jan 1990 John SMITH"},
    {"married name shown", kScreen, kRin, kBirth, marriedMary,
     " 5 Jan 1990     2 Mary (JONES) SMITH", true},
    {"married name option off", kScreen, kRin, kBirth, marriedMary, " 5 Jan 1990     2 Mary JONES"},
    {"marriage RIN", kScreen, kRin, kMarriage, wedding,
     " 5 Jan 1990    45 John SMITH and Mary JONES"},
    {"divorced marriage", kPlain, kRin, kMarriage, divorce,
     " 5 Jan 1990    45*John SMITH and Mary JONES"},
    {"marriage None", kPrinter, kNone, kMarriage, wedding, " 5 Jan 1990 John SMITH and Mary JONES"},
    {"divorced marriage None", kScreen, kNone, kMarriage, divorce,
     " 5 Jan 1990*John SMITH and Mary JONES"},
    {"wife RIN 0", kScreen, kRin, kMarriage, noWife, " 5 Jan 1990    45 John SMITH and Unknown"},
    {"husband RIN 0", kScreen, kRin, kMarriage, noHusband,
     " 5 Jan 1990    45 Unknown and Mary JONES"},
    {"husband link past the file", kScreen, kRin, kMarriage, strayHusband,
     " 5 Jan 1990    45 Unknown and Mary JONES"},
    {"five-digit MRIN", kScreen, kRin, kMarriage, bigMrin,
     "15 Nov 2001 12345 John SMITH and Mary JONES"},
    // Comma-quote records.
    {"comma-quote RIN", kCommaQuote, kRin, kBirth, johnsBirthday, "5,1,1990,123,\"SMITH, John\""},
    {"comma-quote None", kCommaQuote, kNone, kBirth, johnsBirthday, "5,1,1990,\"SMITH, John\""},
    {"comma-quote ID trimmed", kCommaQuote, kId, kBirth, johnsBirthday,
     "5,1,1990,\"A-77\",\"SMITH, John\""},
    {"comma-quote short year", kCommaQuote, kRin, kBirth, lateInMonth,
     "23,12,999,123,\"SMITH, John\""},
    {"comma-quote two-digit year", kCommaQuote, kNone, kBirth, shortYear, "7,3,57,\"SMITH, John\""},
    {"comma-quote married name", kCommaQuote, kRin, kBirth, marriedMary,
     "5,1,1990,2,\"SMITH, Mary (JONES)\"", true},
    {"comma-quote marriage RIN", kCommaQuote, kRin, kMarriage, wedding,
     "5,1,1990,45,\"SMITH, John\",\"JONES, Mary\""},
    {"comma-quote marriage None", kCommaQuote, kNone, kMarriage, divorce,
     "5,1,1990,\"SMITH, John\",\"JONES, Mary\""},
    {"comma-quote marriage no wife", kCommaQuote, kRin, kMarriage, noWife,
     "5,1,1990,45,\"SMITH, John\",\"Unknown\""},
    // Calendar Creator Plus records, in the current year 1997.
    {"calendar None", kCalendar, kNone, kBirth, johnsBirthday, " 5/1/1997,\"John SMITH (1990)\""},
    {"calendar RIN", kCalendar, kRin, kBirth, johnsBirthday,
     " 5/1/1997,\"  123 John SMITH (1990)\""},
    {"calendar ID", kCalendar, kId, kBirth, johnsBirthday,
     " 5/1/1997,\"  A-77     John SMITH (1990)\""},
    {"calendar short year", kCalendar, kNone, kBirth, lateInMonth,
     "23/12/1997,\"John SMITH (999)\""},
    {"calendar marriage", kCalendar, kRin, kMarriage, wedding,
     " 5/1/1997,\"John SMITH and Mary JONES (1990)\""},
    {"calendar marriage no husband", kCalendar, kNone, kMarriage, noHusband,
     " 5/1/1997,\"Unknown and Mary JONES (1990)\""},
};

TEST_F(ReportLineTest, EveryLayout) {
  for (const LineCase& c : kLineCases) {
    EXPECT_EQ(line(c.print, c.id, c.event, c.entry(*this), c.marriedNames), c.expected) << c.name;
  }
}

// A whole long name has 4 * 17 letters and 3 blanks, 71 characters, which is over 62. Shortened it
// has 17 + 1 + 17 + 1 + 1 + 1 + 17 = 55, so the line has 18 + 55 + 5 + 55 = 133 characters.
// buildReportLine returns all of them; the cut comes only when the line is stored.
TEST_F(ReportLineTest, LongLinesAreCutAt120Characters) {
  // Each long name fits 62 only as form 3: three given names cut to
  // "G1 G2 I3 SURNAME", 53 characters.
  const std::string husband =
      testing::kLongGiven1 + " " + testing::kLongGiven2 + " M " + "FEATHERSTONEHAUGH";
  const std::string wife =
      testing::kLongGiven3 + " " + testing::kLongGiven2 + " B " + "FEATHERSTONEHAUGH";
  EventEntry longCouple = marriageEntry(dateKey(5, 1, 1990), 45, 3, 4);
  std::string full = line(kScreen, kRin, kMarriage, longCouple);
  EXPECT_EQ(full, " 5 Jan 1990    45 " + husband + " and " + wife);
  ASSERT_GT(full.size(), 120u);
  EXPECT_EQ(trimmedLine(toReportLine(full)), full.substr(0, 120));

  // A calendar record ends with the year and a quotation mark, so a cut at 120 takes these first.
  std::string calendar = line(kCalendar, kNone, kMarriage, longCouple);
  ASSERT_GT(calendar.size(), 120u);
  std::string stored = trimmedLine(toReportLine(calendar));
  EXPECT_EQ(stored.size(), 120u);
  EXPECT_NE(stored.back(), '"');  // the closing quotation mark is lost
}

// A pass reads every couple through one set of sources, which keeps each
// spouse formatted: a spouse kept for one width, or for one couple, must
// not stand in another line. Each line must be what fresh sources give.
TEST_F(ReportLineTest, SourcesKeptAcrossLinesGiveWhatFreshSourcesGive) {
  struct Step {
    int16_t width;
    EventEntry entry;
  };
  const EventEntry longCouple = marriageEntry(dateKey(5, 1, 1990), 45, 3, 4);
  // The order matters, as each step differs from the one before in something a kept name could get
  // wrong: the width, one spouse, or the side a spouse stands on. The last step repeats the first,
  // so when the next print option begins, the option alone has changed.
  const Step steps[] = {
      {62, longCouple},
      {100, longCouple},                                     // wider: the full names
      {12, longCouple},                                      // narrower: the shortest forms
      {12, marriageEntry(dateKey(6, 1, 1990), 46, 3, 2)},    // the same husband, another wife
      {12, marriageEntry(dateKey(6, 1, 1990), 47, 2, 3)},    // the spouses the other way round
      {62, marriageEntry(dateKey(7, 1, 1990), 48, 1, 0)},    // no wife
      {62, marriageEntry(dateKey(7, 1, 1990), 49, 999, 1)},  // a husband past the file
      {62, marriageEntry(dateKey(8, 1, 1990), 50, 1, 1)},    // one person twice
      {62, longCouple},
  };
  RunSettings s;
  s.printOption = kCommaQuote;
  s.identifierOption = kRin;
  s.eventType = kMarriage;
  // One set of sources serves all three print options, so a name kept in one order, such as
  // surname first, must not turn up where the other is wanted.
  LineSources kept = open.sources("1997");
  for (PrintOption print : {kScreen, kCommaQuote, kCalendar}) {
    s.printOption = print;
    for (const Step& step : steps) {
      LineSources fresh = open.sources("1997");
      EXPECT_EQ(buildReportLine(kept, step.width, s, step.entry),
                buildReportLine(fresh, step.width, s, step.entry))
          << "width " << step.width << ", MRIN " << step.entry.recordNumber();
    }
  }
}

// A pass keeps every spouse it has formatted, both names side by side,
// in blocks of up to 64 KB: many spouses, names at their longest, names
// with no part at all and records the header counts but the file lacks
// must each read back as fresh sources format them, in every block, and
// so must a table that formatted everybody before the pass began.
TEST(SpouseTable, ManySpousesReadBackAsTheyWereFormatted) {
  const std::string longTitle = "Lordofthemanorses";  // 17 characters too
  pafwriter::PafDatabase db;
  constexpr int kPeople = 1500;
  // The kinds of people alternate, so short, long and empty names lie side by side wherever a
  // block ends. RIN 1500 is a long name, since 1500 % 3 = 0, and RIN 1 has none.
  for (int rin = 1; rin <= kPeople; ++rin) {
    switch (rin % 3) {
      case 0:
        db.addPerson(pafwriter::Person{.surname = testing::kLongSurname,
                                       .given1 = testing::kLongGiven1,
                                       .given2 = testing::kLongGiven2,
                                       .given3 = testing::kLongGiven3,
                                       .title = longTitle});
        break;
      case 1:
        db.addPerson(pafwriter::Person{});  // no name at all
        break;
      default:
        db.addPerson(pafwriter::Person{.surname = "S" + std::to_string(rin),
                                       .given1 = "G" + std::to_string(rin)});
    }
  }
  pafwriter::PafFiles files = db.build();
  // Ten records counted that the file does not hold: they read as zero bytes.
  constexpr int kCounted = kPeople + 10;
  // The header must be changed before the fixture is built from these files, or the ten extra
  // records would not be counted.
  pafwriter::patchHeader(files.indiv, kCounted, 0);
  const PafFixture fx(files);
  OpenDatabase open(fx);
  ASSERT_EQ(open.indivCount, kCounted);

  RunSettings s;
  s.printOption = kPlain;
  s.identifierOption = kRin;
  s.eventType = kMarriage;
  // At 200 the longest name stands whole with its title; at 30 it has to be shortened. Each width
  // gets new kept and prepared sources, so this test does not mix widths within one table.
  for (const int16_t width : {int16_t{200}, int16_t{30}}) {
    LineSources kept = open.sources();
    // Every person formatted before the pass, as a pass over many couples
    // begins.
    LineSources prepared = open.sources();
    prepareSpouses(prepared, width, s, kCounted);
    // The remainder is taken by 1512, and there are 3020 rounds. The factor 13 has no divisor in
    // common with 1512, so the wives take every value from 0 to 1511. The factor 7 divides it, so
    // the husbands are the multiples of 7 from 0 to 1505. Odd rounds are divorced.
    for (int k = 0; k < 2 * kCounted; ++k) {
      const int32_t husband = (k * 7) % (kCounted + 2);  // 0 and one past the count too
      const int32_t wife = (k * 13 + 5) % (kCounted + 2);
      const EventEntry entry = marriageEntry(dateKey(5, 1, 1990), k + 1, husband, wife, k % 2);
      LineSources fresh = open.sources();
      ASSERT_EQ(buildReportLine(kept, width, s, entry), buildReportLine(fresh, width, s, entry))
          << "width " << width << ", spouses " << husband << " and " << wife;
      ASSERT_EQ(indexLines(kept, width, s, entry), indexLines(fresh, width, s, entry))
          << "width " << width << ", spouses " << husband << " and " << wife;
      // The prepared sources are asked for the index first and the report line second, the reverse
      // of the kept ones, so neither call may depend on the other having gone before.
      ASSERT_EQ(indexLines(prepared, width, s, entry), indexLines(fresh, width, s, entry))
          << "prepared, width " << width << ", spouses " << husband << " and " << wife;
      ASSERT_EQ(buildReportLine(prepared, width, s, entry), buildReportLine(fresh, width, s, entry))
          << "prepared, width " << width << ", spouses " << husband << " and " << wife;
    }
    // Whole, as the longest names stand after every block has been filled.
    const std::string given =
        testing::kLongGiven1 + " " + testing::kLongGiven2 + " " + testing::kLongGiven3;
    // Only the shown form follows the width: "B C M FEATHERSTONEHAUGH" has 23 characters and fits
    // 30. The name that leads an index line stays whole at both widths.
    const std::string shown =
        width == 200 ? given + " FEATHERSTONEHAUGH " + longTitle : "B C M FEATHERSTONEHAUGH";
    const std::string index = "FEATHERSTONEHAUGH, " + given + " " + longTitle;
    // RIN 1 exists but has no name, so nothing is printed in its place; Unknown is kept for a
    // spouse who cannot be found. That is why one index line begins with a comma.
    EXPECT_EQ(indexLines(kept, width, s, marriageEntry(dateKey(5, 1, 1990), 45, 3, 1)),
              (std::vector<std::string>{index + " and  - (45)  5 Jan 1990",
                                        ", and " + shown + " - (45)  5 Jan 1990"}));
    // RIN 1505 is counted in the header but missing from the file, and its zero bytes read as an
    // empty name.
    EXPECT_EQ(buildReportLine(kept, width, s, marriageEntry(dateKey(5, 1, 1990), 45, 1500, 1505)),
              " 5 Jan 1990    45 " + shown + " and ");
  }
}

// The lines of a pass are written straight into their elements: each
// element must hold what storing the whole line would leave there, cut at
// 120 characters, padded with blanks, ages and all.
TEST_F(ReportLineTest, FilledInPlaceAsTheWholeLineIsStored) {
  struct Extra {
    const char* name;
    PrintOption print;
    IdentifierOption id;
    EventType event;
    EventEntry entry;
    int16_t width;
  };
  const EventEntry longCouple = marriageEntry(dateKey(5, 1, 1990), 45, 3, 4);
  const EventEntry longPerson = birthday(dateKey(5, 1, 1990), 3, 3);
  const Extra extras[] = {
      {"long couple, whole names", kScreen, kRin, kMarriage, longCouple, 100},
      {"long couple, plain", kPlain, kNone, kMarriage, longCouple, 62},
      {"long person, whole name", kPlain, kRin, kBirth, longPerson, 200},
      {"long person, ID", kPrinter, kId, kDeath, longPerson, 40},
      {"long couple, comma-quote", kCommaQuote, kRin, kMarriage, longCouple, 100},
      {"long couple, calendar", kCalendar, kRin, kMarriage, longCouple, 100},
      {"a name narrower than its surname", kPlain, kRin, kBirth, longPerson, 3},
  };
  struct Line {
    std::string name;
    RunSettings settings;
    EventEntry entry;
    int16_t width;
  };
  std::vector<Line> lines;
  // Every line is made once without ages and once with them, as an age lengthens the line and
  // moves the place where it is cut.
  for (const bool ages : {false, true}) {
    for (const LineCase& c : kLineCases) {
      RunSettings s;
      s.printOption = c.print;
      s.identifierOption = c.id;
      s.eventType = c.event;
      s.marriedNames = c.marriedNames;
      s.showAges = ages;
      s.calendarYear = 2026;
      lines.push_back({c.name, s, c.entry(*this), buildColumnHeader(s).nameWidth});
    }
    for (const Extra& e : extras) {
      RunSettings s;
      s.printOption = e.print;
      s.identifierOption = e.id;
      s.eventType = e.event;
      s.showAges = ages;
      s.calendarYear = 2026;
      lines.push_back({e.name, s, e.entry, e.width});
    }
    // Long couples in every width, so that lines and their ages end on
    // either side of 120 characters and are cut at many places.
    for (int16_t width = 30; width <= 80; ++width) {
      RunSettings s;
      s.printOption = kPlain;
      s.eventType = kMarriage;
      s.showAges = ages;
      s.calendarYear = 2026;
      const std::string in = " in " + std::to_string(width);
      lines.push_back({"long couple" + in, s, longCouple, width});
      lines.push_back(
          {"long husband" + in, s, marriageEntry(dateKey(5, 1, 1990), 45, 3, 2), width});
      lines.push_back({"long wife" + in, s, marriageEntry(dateKey(5, 1, 1990), 4567, 2, 4), width});
    }
  }
  // As a pass fills them: one after another into one array, each line
  // free to run on into the elements after it.
  {
    LineSources stored = open.sources("1997");
    // Each side has its own sources, so a name kept wrongly by one way of writing cannot be handed
    // to the other.
    LineSources filled = open.sources("1997");
    std::vector<uint8_t> expected(lines.size() * kReportLineLength);
    // Filled with a sign no line should leave behind, so that a missing blank at the end of an
    // element shows up.
    std::vector<uint8_t> array(lines.size() * kReportLineLength, '#');
    for (size_t i = 0; i < lines.size(); ++i) {
      const Line& l = lines[i];
      const size_t at = i * kReportLineLength;
      const size_t expectedLength =
          fillLine(expected.data() + at, buildReportLine(stored, l.width, l.settings, l.entry));
      // The last argument is the end of the array, which allows a line to run past its own element
      // but not past the array. Lines therefore have to be filled in rising order, so that each
      // one overwrites what the line before it spilled.
      EXPECT_EQ(fillReportLine(array.data() + at, filled, l.width, l.settings, l.entry,
                               array.data() + array.size()),
                expectedLength)
          << l.name;
    }
    // The bytes are compared only after all lines are in, because a later line must also leave the
    // earlier elements as they were.
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto* want = expected.data() + i * kReportLineLength;
      const auto* got = array.data() + i * kReportLineLength;
      EXPECT_EQ(std::string(got, got + kReportLineLength),
                std::string(want, want + kReportLineLength))
          << "in an array: " << lines[i].name << (lines[i].settings.showAges ? ", ages" : "");
    }
  }
  LineSources stored = open.sources("1997");
  LineSources filled = open.sources("1997");
  for (const Line& l : lines) {
    const std::string whole = buildReportLine(stored, l.width, l.settings, l.entry);
    uint8_t expected[kReportLineLength];
    const size_t expectedLength = fillLine(expected, whole);
    uint8_t element[kReportLineLength];
    std::fill(std::begin(element), std::end(element), '#');
    // Without an end argument the line must stay within its own 120 bytes, as there is nothing
    // behind this element to run into. The returned length is that of the stored line without
    // trailing blanks, not of the whole text.
    const size_t length = fillReportLine(element, filled, l.width, l.settings, l.entry);
    const std::string label = l.name + (l.settings.showAges ? ", ages" : "");
    EXPECT_EQ(std::string(element, element + kReportLineLength),
              std::string(expected, expected + kReportLineLength))
        << label;
    EXPECT_EQ(length, expectedLength) << label;
  }
}

TEST(ReportLineArray, PadsCutsAndTrims) {
  // The length is given because the stored line has no terminating zero.
  EXPECT_EQ(std::string(toReportLine("ab").data(), 120), "ab" + std::string(118, ' '));
  EXPECT_EQ(trimmedLine(toReportLine(std::string(130, 'x'))), std::string(120, 'x'));
  // Blanks at the end are padding and go; blanks in front belong to the text, as in a date with a
  // one-digit day.
  EXPECT_EQ(trimmedLine(toReportLine("  lead  ")), "  lead");
}

}  // namespace
}  // namespace kelvor
