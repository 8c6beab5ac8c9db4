// The iCalendar writer: every file parses with libical without an error,
// keeps RFC 5545's restrictions, and its yearly rules fall on the expected
// days of 2027 and 2028.
#include "calendar/ics_writer.h"

#include <gtest/gtest.h>

#include "support/ics_check.h"

namespace kelvor::testing {
namespace {

// Builds the smallest record the writer needs. The date key packs month, day and year as month *
// 1000000 + day * 10000 + year, so 24 May 1819 becomes 5241819. Nothing here checks that the day
// exists, which lets a test pass 31 April. A test that wants a qualifier or a place sets it on the
// returned record.
EventRecord record(EventType kind, int day, int month, int year, const std::string& name,
                   int32_t number = 1) {
  EventRecord r;
  r.kind = kind;
  r.day = static_cast<int16_t>(day);
  r.month = static_cast<int16_t>(month);
  r.year = static_cast<int16_t>(year);
  r.dateKey = month * 1000000 + day * 10000 + year;
  r.dateText = std::to_string(day) + " " + monthAbbreviation(month) + " " + std::to_string(year);
  r.name = name;
  r.recordNumber = number;
  return r;
}

// The time stamp is fixed, so the DTSTAMP lines are the same on each run. The first year is 2026
// unless a test asks for another, which is why an event of 1819 starts in 2026 in the tests below.
IcsCalendar calendar(int fromYear = 2026, Feb29Rule rule = Feb29Rule::Feb28) {
  IcsCalendar c;
  c.name = "royal92 birthdays";
  c.treeKey = "HANOVER, Victoria|1|...";
  c.fromYear = fromYear;
  c.feb29 = rule;
  c.stamp = 1798105000;  // 2026-12-24
  return c;
}

struct Written {
  std::string text;
  IcsOutcome outcome;
};

// Writes into memory without a size limit and hands back both the text and the outcome. The status
// is not checked here, so a test that depends on success has to look at the outcome itself.
Written write(const std::vector<EventRecord>& records, const IcsCalendar& c = calendar()) {
  MemorySink sink;
  Written w;
  w.outcome = writeIcsCalendar(sink, "family.ics", c, records);
  w.text = sink.bytes();
  return w;
}

// These are EXPECT checks, so a faulty file still lets the calling test go on and show which
// property went wrong.
void expectClean(const IcsCheck& check) {
  EXPECT_TRUE(check.errors.empty()) << ::testing::PrintToString(check.errors);
  EXPECT_TRUE(check.lineFaults.empty()) << ::testing::PrintToString(check.lineFaults);
  EXPECT_TRUE(check.restrictionsHold);
}

TEST(IcsWriter, OneCalendarWithOneYearlyAllDayEventPerRecord) {
  EventRecord born = record(EventType::Birthdays, 24, 5, 1819, "Victoria HANOVER");
  // Qualifier and date text are set as a pair, because record() writes a plain date. The summary
  // expected further down still has the bare year 1819; "abt" appears in the description only.
  born.qualifier = DateQualifier::About;
  born.dateText = "abt 24 May 1819";
  born.place = "Kensington Palace, London";
  EventRecord married =
      record(EventType::Marriages, 10, 2, 1840, "Albert SAXE-COBURG and Victoria HANOVER", 7);
  EventRecord died = record(EventType::Deaths, 22, 1, 1901, "Victoria HANOVER");
  EventRecord buried = record(EventType::Burials, 4, 2, 1901, "Victoria HANOVER");
  Written w = write({born, married, died, buried});
  ASSERT_TRUE(w.outcome.status.isOk()) << w.outcome.status.message();
  EXPECT_EQ(w.outcome.written, 4);

  IcsCheck check = checkIcs(w.text);
  expectClean(check);
  EXPECT_EQ(check.calendar["VERSION"], "2.0");
  EXPECT_EQ(check.calendar["PRODID"], icsProductId());
  EXPECT_NE(icsProductId().find("kelvor"), std::string::npos);
  EXPECT_EQ(check.calendar["CALSCALE"], "GREGORIAN");
  EXPECT_EQ(check.calendar["X-WR-CALNAME"], "royal92 birthdays");
  // The checks below index into the events, so a wrong count has to end the test here.
  ASSERT_EQ(check.events.size(), 4u);

  EXPECT_EQ(check.events[0].summary, "Victoria HANOVER (1819)");
  EXPECT_EQ(check.events[0].categories, "birthday");
  EXPECT_EQ(check.events[0].description,
            "Born abt 24 May 1819\nLiving\nKensington Palace, London\nRIN 1");
  // The event starts in the calendar's first year, 2026, and not in 1819. The rule has no end, so
  // it repeats each year from there.
  EXPECT_EQ(check.events[0].dtstart, "20260524");
  EXPECT_EQ(check.events[0].rrule, "FREQ=YEARLY");
  EXPECT_EQ(check.events[1].summary, "Albert SAXE-COBURG and Victoria HANOVER (1840)");
  EXPECT_EQ(check.events[1].categories, "anniversary");
  EXPECT_EQ(check.events[1].description, "Married 10 Feb 1840\nBoth spouses living\nMRIN 7");
  EXPECT_EQ(check.events[2].summary, "Victoria HANOVER (died 1901)");
  EXPECT_EQ(check.events[2].categories, "death");
  EXPECT_EQ(check.events[3].summary, "Victoria HANOVER (buried 1901)");
  EXPECT_EQ(check.events[3].categories, "burial");

  // The raw text is searched here because VALUE=DATE is a parameter of the property, not part of
  // its value. It makes the event last the whole day, and TRANSPARENT keeps it from marking that
  // day as busy. Each pattern includes the CR LF that iCalendar lines end with.
  EXPECT_NE(w.text.find("DTSTART;VALUE=DATE:20260524\r\n"), std::string::npos);
  EXPECT_NE(w.text.find("TRANSP:TRANSPARENT\r\n"), std::string::npos);
  EXPECT_NE(w.text.find("DTSTAMP:20261224T"), std::string::npos);
  // "END:VCALENDAR" has 13 characters and its line end 2, so a last occurrence at size - 15 means
  // that nothing follows it.
  EXPECT_EQ(w.text.rfind("END:VCALENDAR\r\n"), w.text.size() - 15);
}

// One record with the settings it is written under, the start day the file should give, and the
// days libical should find for it in 2027 and 2028.
struct RecurrenceCase {
  const char* what;
  int day, month, year;
  Feb29Rule rule;
  // The start falls in the later of this year and the event's own year: 1850 with fromYear 1
  // starts in 1850, 1850 with fromYear 1900 starts in 1900.
  int fromYear;
  const char* dtstart;
  std::vector<std::string> in2027and2028;
};

TEST(IcsWriter, RulesFallOnTheExpectedDaysOf2027And2028) {
  // The two leap day rules differ only in common years. Both expect 29 February in 2028, so a rule
  // that merely repeated the start day, 28 February or 1 March, would fail. Starting from 2028
  // leaves 2027 without a day, and an event of the year 3000 has none in either year.
  const RecurrenceCase cases[] = {
      {"an ordinary day",
       24,
       5,
       1819,
       Feb29Rule::Feb28,
       2026,
       "20260524",
       {"20270524", "20280524"}},
      {"1 January", 1, 1, 1900, Feb29Rule::Feb28, 2026, "20260101", {"20270101", "20280101"}},
      {"31 December", 31, 12, 1900, Feb29Rule::Feb28, 2026, "20261231", {"20271231", "20281231"}},
      {"29 February, feb28",
       29,
       2,
       1820,
       Feb29Rule::Feb28,
       2026,
       "20260228",
       {"20270228", "20280229"}},
      {"29 February, mar1",
       29,
       2,
       1820,
       Feb29Rule::Mar1,
       2026,
       "20260301",
       {"20270301", "20280229"}},
      {"29 February from a leap year",
       29,
       2,
       1820,
       Feb29Rule::Feb28,
       2028,
       "20280229",
       {"20280229"}},
      {"an event after the first year",
       5,
       6,
       2027,
       Feb29Rule::Feb28,
       1990,
       "20270605",
       {"20270605", "20280605"}},
      {"a date of year 0", 3, 3, 0, Feb29Rule::Feb28, 2026, "20260303", {"20270303", "20280303"}},
      {"from 1900", 12, 8, 1850, Feb29Rule::Feb28, 1900, "19000812", {"20270812", "20280812"}},
      {"from year 1", 12, 8, 1850, Feb29Rule::Feb28, 1, "18500812", {"20270812", "20280812"}},
      {"in the year 3000", 1, 1, 3000, Feb29Rule::Feb28, 2026, "30000101", {}},
  };
  for (const RecurrenceCase& c : cases) {
    Written w = write({record(EventType::Birthdays, c.day, c.month, c.year, "A B")},
                      calendar(c.fromYear, c.rule));
    IcsCheck check = checkIcs(w.text);
    expectClean(check);
    ASSERT_EQ(check.events.size(), 1u) << c.what;
    EXPECT_EQ(check.events[0].dtstart, c.dtstart) << c.what;
    // The whole list is compared, so an extra or doubled day fails as well as a missing one.
    EXPECT_EQ(check.events[0].occurrences, c.in2027and2028) << c.what;
  }
}

// The leap day rule moves only a 29 February that existed. 1901 was no leap year, so 29 Feb 1901
// is left out like 31 April, while 29 Feb 1820 is kept in the cases above. The notes follow the
// order of the records and number a marriage by MRIN, a person by RIN.
TEST(IcsWriter, DatesNoCalendarHasAreLeftOutAndNamed) {
  Written w = write({record(EventType::Birthdays, 31, 4, 1850, "Tom SMITH", 3),
                     record(EventType::Marriages, 30, 2, 1900, "A B and C D", 4),
                     record(EventType::Birthdays, 29, 2, 1901, "Ann JONES", 5),
                     record(EventType::Birthdays, 1, 5, 1850, "Kept ONE", 6)});
  IcsCheck check = checkIcs(w.text);
  expectClean(check);
  ASSERT_EQ(check.events.size(), 1u);
  EXPECT_EQ(check.events[0].summary, "Kept ONE (1850)");
  // Only events that reached the file are counted, not the four records passed in.
  EXPECT_EQ(w.outcome.written, 1);
  EXPECT_EQ(w.outcome.notes,
            (std::vector<std::string>{
                "31 Apr 1850 of Tom SMITH (RIN 3) is left out: no calendar has that day.",
                "30 Feb 1900 of A B and C D (MRIN 4) is left out: no calendar has that day.",
                "29 Feb 1901 of Ann JONES (RIN 5) is left out: no calendar has that day."}));
  // 3000 is the last year accepted, as the recurrence cases show, and 3001 the first refused. This
  // note names the person without a record number.
  Written late = write({record(EventType::Birthdays, 1, 1, 3001, "Far AHEAD")});
  EXPECT_TRUE(checkIcs(late.text).events.empty());
  EXPECT_EQ(late.outcome.notes,
            (std::vector<std::string>{"1 Jan 3001 of Far AHEAD is left out: calendar files hold no "
                                      "year after 3000."}));
}

TEST(IcsWriter, AwkwardTextsStayWholeAndTheFileStaysValid) {
  // Mixes characters of one, two and three bytes: 40 + 10 + 3 + 9 + 200 = 262 bytes. That is more
  // than the 75 octets an iCalendar line may hold, so the text has to be folded and must come back
  // whole when the lines are joined.
  const std::string longName = std::string(40, 'x') + "\u00fc\u00fc\u00fc\u00fc\u00fc" +
                               std::string(3, 'y') + "\u263A\u263A\u263A" + std::string(200, 'z');
  const std::vector<std::string> names = {"Ann \"Nan\" O'BRIEN",
                                          "SMITH, John; Jr",
                                          "back\\slash",
                                          "line\nbreak",
                                          "\u00c7\u00fc\u00e9",
                                          "",
                                          longName,
                                          "17bytes-17bytes-1",
                                          "x\x01y\x1b[2Jz\x7f",
                                          "bad\xff\xfe utf8",
                                          "Albert and Unknown"};
  std::vector<EventRecord> records;
  for (size_t i = 0; i < names.size(); ++i) {
    // The index gives both day and record number, so the records fall on 1 to 11 March, all of
    // them real days, and event i belongs to names[i].
    EventRecord r = record(EventType::Birthdays, 1 + static_cast<int>(i), 3, 1900, names[i],
                           static_cast<int32_t>(i + 1));
    // With the same text as place, the description has to carry each awkward character too.
    r.place = names[i];
    records.push_back(r);
  }
  IcsCalendar c = calendar();
  c.name = "my, tree; \\ with\nbreaks\x01";
  Written w = write(records, c);
  IcsCheck check = checkIcs(w.text);
  expectClean(check);
  // libical cannot write an X- property with commas or semicolons.
  EXPECT_EQ(check.calendar["X-WR-CALNAME"], "my tree \\ with breaks");
  ASSERT_EQ(check.events.size(), names.size());
  EXPECT_EQ(check.events[0].summary, "Ann \"Nan\" O'BRIEN (1900)");
  EXPECT_EQ(check.events[1].summary, "SMITH, John; Jr (1900)");
  EXPECT_EQ(check.events[2].summary, "back\\slash (1900)");
  EXPECT_EQ(check.events[3].summary, "line\nbreak (1900)");
  EXPECT_EQ(check.events[4].summary, "\u00c7\u00fc\u00e9 (1900)");
  // An empty name leaves no blank in front of the year.
  EXPECT_EQ(check.events[5].summary, "(1900)");
  EXPECT_EQ(check.events[6].summary, longName + " (1900)");
  // Each control byte turns into one blank. The one at the end of the name is followed by the
  // usual blank before the year, hence two in a row.
  EXPECT_EQ(check.events[8].summary, "x y [2Jz  (1900)");
  // Each byte that is not valid UTF-8 is replaced by one U+FFFD, so two bad bytes give two.
  EXPECT_EQ(check.events[9].summary, "bad\uFFFD\uFFFD utf8 (1900)");
  // The parser has undone the escapes in the summaries above; only the raw text shows that comma
  // and semicolon were written with a backslash.
  EXPECT_NE(w.text.find("SUMMARY:SMITH\\, John\\; Jr (1900)\r\n"), std::string::npos);
}

// A calendar program recognises an event it already holds by its UID. The UID must therefore
// survive a changed name or another list, yet differ between trees, between kinds and between
// records.
TEST(IcsWriter, UidsNameTheTreeTheKindAndTheRecordOnly) {
  EventRecord born = record(EventType::Birthdays, 24, 5, 1819, "Victoria HANOVER", 1);
  EventRecord living = born;
  living.livingList = true;
  living.name = "Victoria HANOVER Queen";
  const std::string uid = icsEventUid("tree", born);
  EXPECT_EQ(uid, icsEventUid("tree", living));
  // The first 16 characters are skipped here. What follows them is kind, number and a fixed
  // ending, so the difference between two trees has to show in those 16.
  EXPECT_EQ(uid.substr(16), "-birth-1@kelvor");
  EventRecord died = born;
  died.kind = EventType::Deaths;
  EventRecord married = born;
  married.kind = EventType::Marriages;
  EXPECT_EQ(icsEventUid("tree", died).substr(16), "-death-1@kelvor");
  EXPECT_EQ(icsEventUid("tree", married).substr(16), "-marriage-1@kelvor");
  EXPECT_NE(icsEventUid("another tree", born), uid);
}

TEST(IcsWriter, AStreamThatFailsIsToldInWords) {
  std::vector<EventRecord> records(50, record(EventType::Birthdays, 1, 1, 1900, "A B"));
  // Fifty events need far more than 600 bytes, so the sink fails part of the way through. The path
  // is not opened; it serves only to name the file in the message.
  MemorySink sink(600);
  IcsOutcome outcome = writeIcsCalendar(sink, "/full/family.ics", calendar(), records);
  EXPECT_EQ(outcome.status.code(), Status::Code::IOError);
  EXPECT_NE(outcome.status.message().find("/full/family.ics"), std::string::npos);
}

}  // namespace
}  // namespace kelvor::testing
