// CSV as Python's csv module reads it: every row whole, quotes and commas
// inside fields kept, UTF-8 names intact, the byte-order mark taken off by
// utf-8-sig.
#include "calendar/csv_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/outside_tool.h"
#include "support/temp_dir.h"

namespace kelvor {
namespace {

// Two records that are hard to write as CSV. The first has quotes and commas inside its fields.
// The second has no year, a qualifier, letters beyond ASCII, two people and no place. The tests
// pick them by index, so their order matters.
std::vector<EventRecord> awkwardRecords() {
  EventRecord birth;
  birth.kind = EventType::Birthdays;
  birth.day = 24;
  birth.month = 5;
  birth.year = 1819;
  birth.name = "Victoria \"Drina\" HANOVER";
  birth.people = {{1, true, birth.name, "HANOVER, Victoria \"Drina\""}};
  birth.place = "Kensington Palace, London, England";
  birth.recordNumber = 1;
  birth.idNumber = "A-1";
  EventRecord wedding;
  wedding.kind = EventType::Marriages;
  wedding.day = 5;
  wedding.month = 1;
  // Year 0 stands for a year left out: the date becomes "--01-05", and both the year and the years
  // reached are empty.
  wedding.year = 0;
  wedding.qualifier = DateQualifier::About;
  // The escapes are UTF-8 bytes. A hex escape runs on as long as hex digits follow, so a letter
  // from A to F right after one would need the literal to be split.
  wedding.name = "J\xC3\xBCrgen M\xC3\x9CLLER and \xC3\x85sa \xC3\x85NGSTR\xC3\x96M";
  wedding.people = {{2, true, "", "M\xC3\x9CLLER, J\xC3\xBCrgen"},
                    {3, true, "", "\xC3\x85NGSTR\xC3\x96M, \xC3\x85sa"}};
  wedding.recordNumber = 7;
  return {birth, wedding};
}

TEST(CsvWriter, FieldsAndDates) {
  const std::vector<EventRecord> records = awkwardRecords();
  EXPECT_EQ(isoDate(records[0]), "1819-05-24");
  // The two leading hyphens take the place of the missing year, as ISO 8601 once allowed.
  EXPECT_EQ(isoDate(records[1]), "--01-05");
  // Quotes are put round a field only where a comma or a quote calls for them, and a quote inside
  // is doubled.
  EXPECT_EQ(csvField("plain"), "plain");
  EXPECT_EQ(csvField("a,b"), "\"a,b\"");
  EXPECT_EQ(csvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  // The column is found by its number; the header is compared first, so a column put in before it
  // shows there and not just as a strange value.
  constexpr size_t kYears = 11;
  EXPECT_EQ(csvHeader()[kYears], "Years");
  // 2027 - 1819 = 208; with no year asked for, the column stays but is empty.
  EXPECT_EQ(csvFields(records[0], 2027)[kYears], "208");
  EXPECT_EQ(csvFields(records[0], std::nullopt)[kYears], "");
  EXPECT_EQ(csvFields(records[1], 2027)[kYears], "");  // the year is unknown
  EXPECT_EQ(csvFields(records[0], 2027).back(), "yes");
  // A column added to only one of the two would put every later value under the wrong name.
  EXPECT_EQ(csvHeader().size(), csvFields(records[0], 2027).size());
}

// A name or place that a spreadsheet would run as a formula is written as
// text; the date of a year left out keeps its ISO form.
TEST(CsvWriter, TextsThatWouldBeFormulasAreWrittenAsText) {
  // Only the first character decides: = + - @, a tab or a carriage return gets an apostrophe
  // before it, while the hyphen within "Jean-Luc" changes nothing and an empty text stays empty.
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {"=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"http://x\",\"y\")"},
      {"+44 1", "'+44 1"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tTab", "'\tTab"},
      {"\rReturn", "'\rReturn"},
      {"Anna SMITH", "Anna SMITH"},
      {"Jean-Luc", "Jean-Luc"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(spreadsheetText(c.text), c.field) << c.text;
    EventRecord record = awkwardRecords()[0];
    record.name = record.place = record.idNumber = c.text;
    record.people = {{1, true, c.text, c.text}};
    const std::vector<std::string> fields = csvFields(record, std::nullopt);
    // Columns 7 to 10 are the ID number, the name, the index name and the place, the texts that
    // come from the database. csvFields gives them before any CSV quoting, so they equal the plain
    // expected text.
    for (size_t column : {7u, 8u, 9u, 10u}) EXPECT_EQ(fields[column], c.field) << c.text << column;
  }
  // The date begins with a hyphen too, yet column 0 must come through without an apostrophe.
  EventRecord undated = awkwardRecords()[1];
  EXPECT_EQ(csvFields(undated, std::nullopt)[0], "--01-05");
}

TEST(CsvWriter, PythonReadsEveryRowWhole) {
  KELVOR_REQUIRE_TOOL("python3");
  testing::TempDir tmp;
  MemorySink sink;
  ASSERT_TRUE(writeCsv(sink, awkwardRecords(), 2027, true));
  // Searching backwards from position 0 can match only at the start. The literal is split after
  // \xBF because the "D" of "Date" is a hex digit and would be read as part of the escape.
  EXPECT_EQ(sink.bytes().rfind("\xEF\xBB\xBF"
                               "Date,",
                               0),
            0u)
      << "no byte-order mark";
  EXPECT_NE(sink.bytes().find("\r\n"), std::string::npos);
  testing::writeText(tmp.file("events.csv"), sink.bytes());
  // Each field on a line of its own, each row ended by "--".
  const std::string script =
      "import csv,sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
      "    for row in csv.reader(f, strict=True):\n"
      "        print('\\n'.join(row)); print('--')\n";
  // With newline='' the csv module sees the line ends as written, strict=True makes malformed
  // quoting an error instead of a guess, and utf-8-sig takes off the byte-order mark, which would
  // otherwise stick to the first column's name.
  testing::writeText(tmp.file("read.py"), script);
  const testing::CommandResult read =
      testing::runCommand("python3 " + tmp.file("read.py") + " " + tmp.file("events.csv"));
  // A row that Python cannot parse or decode ends the script with a traceback, which is then in
  // the output shown.
  ASSERT_EQ(read.status, 0) << read.output;
  std::vector<std::string> expected = csvHeader();
  expected.push_back("--");
  // Thirteen fields and a "--" for each record. An empty field is an empty line, so a missing or
  // extra column shifts all that follows. The couple's index names share one field, joined by ";
  // ".
  for (const std::string& field :
       std::vector<std::string>{"1819-05-24",
                                "24",
                                "5",
                                "1819",
                                "",
                                "birth",
                                "1",
                                "A-1",
                                "Victoria \"Drina\" HANOVER",
                                "HANOVER, Victoria \"Drina\"",
                                "Kensington Palace, London, England",
                                "208",
                                "yes",
                                "--",
                                "--01-05",
                                "5",
                                "1",
                                "",
                                "abt",
                                "marriage",
                                "7",
                                "",
                                "J\xC3\xBCrgen M\xC3\x9CLLER and \xC3\x85sa \xC3\x85NGSTR\xC3\x96M",
                                "M\xC3\x9CLLER, J\xC3\xBCrgen; \xC3\x85NGSTR\xC3\x96M, \xC3\x85sa",
                                "",
                                "",
                                "yes",
                                "--"}) {
    expected.push_back(field);
  }
  std::string want;
  for (const std::string& line : expected) want += line + "\n";
  EXPECT_EQ(read.output, want);
}

}  // namespace
}  // namespace kelvor
