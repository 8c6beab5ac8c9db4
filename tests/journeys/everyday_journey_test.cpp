// What a Linux user does next with the lists: a cron job of the coming
// fortnight's events, a spreadsheet, the ages.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/journey.h"
#include "support/outside_tool.h"
#include "support/spreadsheet_check.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

using testing::JourneyHome;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A window without events prints nothing and succeeds, so cron sends no
// mail; one with events lists them in the order they come.
TEST(EverydayJourney, UpcomingWindows) {
  JourneyHome home;
  const JourneyHome::Run empty =
      home.batch({"--batch", "--upcoming=1", "--from=2027-04-31", home.data()});
  EXPECT_EQ(empty.status, 2);  // no such day
  const JourneyHome::Run none =
      home.batch({"--batch", "--upcoming=1", "--from=2027-01-02", "--events=burials", home.data()});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "");
  // Written to a file, the empty window replaces last week's reminders.
  const std::string reminders = home.file("reminders.txt");
  const JourneyHome::Run week = home.batch(
      {"--batch", "--upcoming=7", "--from=2027-02-27", "--output=" + reminders, home.data()});
  ASSERT_EQ(week.status, 0) << week.err;
  EXPECT_NE(testing::readText(reminders), "");
  for (const char* events : {"--events=burials", "--events=all-birthdays"}) {
    const JourneyHome::Run nextWeek =
        home.batch({"--batch", "--upcoming=1", "--from=2027-01-02", events, "--output=" + reminders,
                    "--force", home.data()});
    EXPECT_EQ(nextWeek.status, 0) << events << ": " << nextWeek.err;
    EXPECT_EQ(nextWeek.out, "") << events;
    EXPECT_EQ(testing::readText(reminders), "") << events;
    testing::writeText(reminders, "last week\n");
  }

  const JourneyHome::Run run = home.batch({"--batch", "--upcoming=3", "--from=2027-02-27",
                                           "--events=all-birthdays,deaths", home.data()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(linesOf(run.out), (std::vector<std::string>{
                                  "Sat 27 Feb 2027  Lavinia UMBRIDGE born 1894",
                                  "Sat 27 Feb 2027  Isolde DUNMARROW died 78 years ago",
                                  "Sun 28 Feb 2027  Emrys Orrin FENNICK turns 53",
                                  "Sun 28 Feb 2027  Nerys Sabine ASHVALE died 216 years ago",
                                  "Mon 1 Mar 2027  Tobias Linus RUSHMERE turns 76",
                                  "Mon 1 Mar 2027  Lorcan Aldous FENNICK turns 20",
                              }));
}

TEST(EverydayJourney, RefusedUpcomingAndAgesCommandLines) {
  JourneyHome home;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--batch", "--upcoming=0", home.data()},
           {"--batch", "--upcoming=367", home.data()},
           {"--batch", "--upcoming=5", "--to=calendar", home.data()},
           {"--batch", "--from=2027-01-01", home.data()},
           {"--batch", "--ages", "--to=comma-quote", home.data()},
           {"--batch", "--events=deaths,burials", home.data()},
       }) {
    const JourneyHome::Run run = home.batch(args);
    EXPECT_EQ(run.status, 2) << args[1] << " " << args[2];
    EXPECT_EQ(run.out, "");
  }
}

// --ages adds the years at the end of each plain-file line and leaves the
// lines as they were otherwise.
TEST(EverydayJourney, AgesAtTheEndOfPlainLines) {
  JourneyHome home;
  const JourneyHome::Run plain = home.batch({"--batch", home.data()});
  const JourneyHome::Run ages = home.batch({"--batch", "--ages", "--year=2027", home.data()});
  ASSERT_EQ(ages.status, 0) << ages.err;
  const std::vector<std::string> before = linesOf(plain.out);
  const std::vector<std::string> after = linesOf(ages.out);
  ASSERT_EQ(before.size(), after.size());
  EXPECT_EQ(plain.out.find("turns"), std::string::npos);
  const std::string withAge = " 3 Jan 1975   226 Briony Fenella FENNICK  turns 52\r";
  EXPECT_NE(std::find(after.begin(), after.end(), withAge), after.end()) << ages.out;
  // Born 159 years ago: no longer living, so the year of birth, not an age.
  const std::string withYear = " 1 Jan 1868    83 Fenella Isolde CORVANE  born 1868\r";
  EXPECT_NE(std::find(after.begin(), after.end(), withYear), after.end()) << ages.out;
}

// The whole CSV file of several kinds read back by Python's csv module:
// a header and one row of thirteen fields per event.
TEST(EverydayJourney, CsvReadBackByPython) {
  KELVOR_REQUIRE_TOOL("python3");
  JourneyHome home;
  const std::string csv = home.file("events.csv");
  const JourneyHome::Run run =
      home.batch({"--batch", "--to=csv", "--events=all-birthdays,all-marriages", "--ages",
                  "--output=" + csv, home.data()});
  ASSERT_EQ(run.status, 0) << run.err;
  const JourneyHome::Run births = home.batch({"--batch", home.data()});
  const JourneyHome::Run weddings = home.batch({"--batch", "--events=all-marriages", home.data()});
  const std::string script = home.file("count.py");
  testing::writeText(
      script,
      "import csv,sys\n"
      "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig'),"
      " strict=True))\n"
      "assert all(len(r) == 13 for r in rows), [r for r in rows if len(r) != 13]\n"
      "kinds = [r[5] for r in rows[1:]]\n"
      "print(rows[0][0], rows[0][11], kinds.count('birth'), kinds.count('marriage'))\n");
  const testing::CommandResult read = testing::runCommand("python3 " + script + " " + csv);
  ASSERT_EQ(read.status, 0) << read.output;
  // The plain lists: five heading lines, then one line per event.
  const size_t birthCount = linesOf(births.out).size() - 4;
  const size_t weddingCount = linesOf(weddings.out).size() - 4;
  EXPECT_EQ(read.output,
            "Date Years " + std::to_string(birthCount) + " " + std::to_string(weddingCount) + "\n");
}

// A database with accented names, converted from a GEDCOM file.
std::string accentedDatabase(const JourneyHome& home) {
  const std::string gedcom = home.file("accents.ged");
  testing::writeText(gedcom,
                     "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME J\xC3\xBCrgen /M\xC3\xBCller/\n"
                     "1 BIRT\n2 DATE 3 MAR 1950\n0 @I2@ INDI\n1 NAME \xC3\x85sa /\xC3\x85ngstr"
                     "\xC3\xB6m/\n1 BIRT\n2 DATE 4 MAR 1951\n0 TRLR\n");
  const std::string dir = home.file("accents");
  const testing::CommandResult made = testing::runCommand(std::string(KELVOR_IMPORT_BINARY) + " " +
                                                          gedcom + " " + dir + " >/dev/null");
  EXPECT_EQ(made.status, 0);
  return dir;
}

// The default bytes stay code page 437 with CR LF; --encoding=utf-8 gives
// UTF-8 with LF, the capitals with their accents.
TEST(EverydayJourney, Utf8ListsOfAccentedNames) {
  JourneyHome home;
  const std::string dir = accentedDatabase(home);
  const JourneyHome::Run cp437 = home.batch({"--batch", dir});
  ASSERT_EQ(cp437.status, 0) << cp437.err;
  EXPECT_NE(cp437.out.find(" 3 Mar 1950     1 J\x81rgen M\x9ALLER\r\n"), std::string::npos);
  const JourneyHome::Run utf8 = home.batch({"--batch", "--encoding=utf-8", dir});
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  EXPECT_NE(utf8.out.find(" 3 Mar 1950     1 J\xC3\xBCrgen M\xC3\x9CLLER\n"), std::string::npos)
      << utf8.out;
  EXPECT_EQ(utf8.out.find('\r'), std::string::npos);
  const JourneyHome::Run quotes =
      home.batch({"--batch", "--encoding=utf-8", "--to=comma-quote", dir});
  EXPECT_EQ(quotes.out,
            "3,3,1950,1,\"M\xC3\x9CLLER, J\xC3\xBCrgen\"\n"
            "4,3,1951,2,\"\xC3\x85NGSTR\xC3\x96M, \xC3\x85sa\"\n");
  EXPECT_EQ(home.batch({"--batch", "--encoding=utf-8", "--to=calendar", dir}).status, 2);
}

// A database for a spreadsheet: accented names (the Ł, which code page 437
// lacks, is stored as L), one that a spreadsheet would run as a formula,
// dates before and after 1900.
std::string spreadsheetDatabase(const JourneyHome& home) {
  const std::string gedcom = home.file("spreadsheet.ged");
  testing::writeText(
      gedcom,
      "0 HEAD\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 NAME J\xC3\xBCrgen /M\xC3\xBCller/\n1 BIRT\n2 DATE 3 MAR 1950\n"
      "2 PLAC M\xC3\xBCnchen, Bayern\n"
      "0 @I2@ INDI\n1 NAME \xC3\x91"
      "and\xC3\xBA /Pe\xC3\xB1"
      "a/\n1 BIRT\n"
      "2 DATE 24 MAY 1819\n"
      "0 @I3@ INDI\n1 NAME \xC5\x81ucja /Wa\xC5\x82\xC4\x99sa/\n1 BIRT\n"
      "2 DATE ABT 7 JUL 1901\n"
      "0 @I4@ INDI\n1 NAME =SUM(1)+2 /Formula/\n1 BIRT\n2 DATE 1 JAN 2000\n"
      "0 TRLR\n");
  const std::string dir = home.file("spreadsheet");
  const testing::CommandResult made = testing::runCommand(std::string(KELVOR_IMPORT_BINARY) + " " +
                                                          gedcom + " " + dir + " >/dev/null");
  EXPECT_EQ(made.status, 0);
  return dir;
}

// The CSV begins with the byte-order mark unless --csv-bom=no; Python's
// utf-8-sig reads the same rows either way. The spreadsheet of the same run,
// read back by LibreOffice, holds those rows, accents intact, its names
// without the CSV's "'" in front of a formula.
TEST(EverydayJourney, SpreadsheetAndCsvWithAccents) {
  KELVOR_REQUIRE_TOOL("python3");
  KELVOR_REQUIRE_TOOL("soffice");
  JourneyHome home;
  testing::TempDir tmp;
  const std::string dir = spreadsheetDatabase(home);
  auto run = [&](const std::string& file, const std::vector<std::string>& options) {
    std::vector<std::string> args{"--batch", "--before=9999", "--ages", "--year=2027",
                                  "--output=" + tmp.file(file)};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(dir);
    const JourneyHome::Run ran = home.batch(args);
    EXPECT_EQ(ran.status, 0) << file << ": " << ran.err;
    return tmp.file(file);
  };
  const std::string marked = run("marked.csv", {"--to=csv"});
  const std::string bare = run("bare.csv", {"--to=csv", "--csv-bom=yes", "--csv-bom=no"});
  const std::string workbook = run("events.xlsx", {"--to=xlsx"});
  EXPECT_EQ(testing::readText(marked).rfind("\xEF\xBB\xBF"
                                            "Date,",
                                            0),
            0u);
  EXPECT_EQ(testing::readText(bare).rfind("Date,", 0), 0u);
  const testing::Rows rows = testing::csvRowsByPython(tmp, marked, "utf-8-sig");
  EXPECT_EQ(testing::csvRowsByPython(tmp, bare, "utf-8"), rows);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0][0], "Date");

  testing::Rows expected = rows;
  for (std::vector<std::string>& row : expected) {
    for (std::string& field : row) {
      if (field.size() > 1 && field[0] == '\'' &&
          std::string("=+-@").find(field[1]) != std::string::npos) {
        field.erase(0, 1);
      }
    }
  }
  const std::string converted = testing::convertWithLibreOffice(
      tmp, workbook, "csv:Text - txt - csv (StarCalc):44,34,76", "csv");
  ASSERT_FALSE(converted.empty());
  const testing::Rows sheet = testing::csvRowsByPython(tmp, converted, "utf-8");
  EXPECT_EQ(sheet, expected);
  std::vector<std::string> names;
  for (const std::vector<std::string>& row : sheet) names.push_back(row[8]);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Name", "=SUM(1)+2 FORMULA", "J\xC3\xBCrgen M\xC3\x9CLLER",
                                      "\xC3\x91"
                                      "and\xC3\xBA PE\xC3\x91"
                                      "A",
                                      "Lucja WALESA"}));
}

// A list on standard output that is a terminal is shown in the terminal's
// encoding, never as raw code page 437 bytes.
TEST(EverydayJourney, AListOnATerminalIsShownInItsEncoding) {
  KELVOR_REQUIRE_TMUX();
  JourneyHome home;
  const std::string dir = accentedDatabase(home);
  testing::TmuxSession tmux;
  ASSERT_TRUE(tmux.start(home.command({"--batch", dir})));
  ASSERT_TRUE(tmux.waitForText("exit status 0"));
  const std::string shown = tmux.capture();
  EXPECT_NE(shown.find(" 3 Mar 1950     1 J\xC3\xBCrgen M\xC3\x9CLLER"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find(" 4 Mar 1951     2 \xC3\x85sa \xC3\x85NGSTR\xC3\x96M"), std::string::npos)
      << shown;
}

}  // namespace
}  // namespace kelvor
