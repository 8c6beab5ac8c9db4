// The wording of the calendar outputs, one table of people and couples read
// back through each output by the program that reads it: the upcoming list
// as text, the CSV file by Python's csv module, the iCalendar file by
// libical, the PDF calendar by pdftotext, and --ages at the end of the
// plain-file lines. The living are given their years; the dead, and a
// couple of whom a spouse has died, the year of the event, never an age.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell_test_support.h"
#include "support/batch_run.h"
#include "support/ics_check.h"
#include "support/outside_tool.h"
#include "support/paf_fixture.h"
#include "support/poppler.h"

namespace kelvor::testing {
namespace {

// The year of every run: the current year, of the ages and of the PDF.
constexpr int kYear = 2027;

// One event of the table, as each output words it.
struct WordingCase {
  const char* what;
  const char* kind;      // the CSV Kind
  const char* name;      // as every output shows it
  const char* boxName;   // as a PDF day box shows it
  const char* upcoming;  // after the name in the upcoming list and --ages
  const char* years;     // the CSV Years column with --ages
  const char* living;    // the CSV Living column
  const char* summary;   // the bracket of the iCalendar SUMMARY
  const char* status;    // the DESCRIPTION's second line; "" for none
  const char* box;       // after the name in the PDF day box
};

const WordingCase kCases[] = {
    {"a living person", "birth", "Ada LIVING", "Ada LIVING", "turns 48", "48", "yes", "1979",
     "Living", "(48)"},
    {"a person with a burial and no death date", "birth", "Bea BURIED", "Bea BURIED", "born 1950",
     "", "no", "born 1950", "No longer living", "b. 1950"},
    {"a person who died with a date", "birth", "Cal DIED", "Cal DIED", "born 1940", "", "no",
     "born 1940", "No longer living", "b. 1940"},
    {"the death itself", "death", "Cal DIED", "Cal DIED", "died 37 years ago", "37", "no",
     "died 1990", "", "\u2020 1990"},
    {"a person born too long ago to be living", "birth", "Dot OLD", "Dot OLD", "born 1900", "",
     "no", "born 1900", "No longer living", "b. 1900"},
    {"a living couple", "marriage", "Ed WED and Fay WED", "Ed and Fay", "25 years married", "25",
     "yes", "2002", "Both spouses living", "(25)"},
    {"a couple of whom a spouse died", "marriage", "Cal DIED and Gus WED", "Cal and Gus",
     "married 1965", "", "no", "married 1965", "Not both spouses living", "m. 1965"},
    {"a christening for the unknown birth", "christening", "Hal CHR", "Hal CHR", "turns 42 (chr.)",
     "42", "yes", "1985, chr.", "Living", "(42) chr."},
    {"words of one name part joined by _", "birth", "Ida May OF YORK", "Ida May OF YORK",
     "turns 30", "30", "yes", "1997", "Living", "(30)"},
};

// The people and couples of the table, every event of theirs in June but
// the birthdays of the spouses, in January.
pafwriter::PafDatabase wordingDatabase() {
  pafwriter::PafDatabase db;
  auto person = [&](const std::string& given, const std::string& surname, const std::string& date,
                    char sex = 'M') { return db.addPerson(born(given, surname, date, sex)); };
  person("Ada", "LIVING", "10 JUN 1979", 'F');
  db.person(person("Bea", "BURIED", "11 JUN 1950", 'F')).burialDate = "3 MAR 2001";
  const int died = person("Cal", "DIED", "12 JUN 1940");
  db.person(died).deathDate = "20 JUN 1990";
  person("Dot", "OLD", "13 JUN 1900", 'F');
  pafwriter::Marriage living;
  living.husband = person("Ed", "WED", "5 JAN 1975");
  living.wife = person("Fay", "WED", "6 JAN 1976", 'F');
  living.date = "14 JUN 2002";
  db.addMarriage(living);
  pafwriter::Marriage widowed;
  widowed.husband = died;
  widowed.wife = person("Gus", "WED", "7 JAN 1945", 'F');
  widowed.date = "15 JUN 1965";
  db.addMarriage(widowed);
  db.person(person("Hal", "CHR", "")).christeningDate = "16 JUN 1985";
  person("Ida_May", "of_York", "17 JUN 1997", 'F');
  return db;
}

// A batch run on 1 June of the year of every run.
BatchRun runBatchOf(const std::vector<std::string>& words) {
  return batchRun(words, LocalTime{kYear, 6, 1, 9, 0, 0});
}

class CalendarWording : public ::testing::Test {
 protected:
  void SetUp() override { wordingDatabase().write(dir_); }
  // A run of every kind of the table, with --christenings.
  BatchRun runAll(std::vector<std::string> options) {
    options.insert(options.begin(), {"--events=all-birthdays,all-marriages,deaths",
                                     "--christenings", "--before=" + std::to_string(kYear)});
    options.push_back(dir_);
    return runBatchOf(options);
  }
  TempDir tmp_;
  const std::string dir_ = tmp_.subdir("wording");
};

TEST_F(CalendarWording, TheUpcomingListGivesTheLivingTheirYearsAndTheDeadTheYear) {
  const BatchRun run = runAll({"--upcoming=11", "--from=2027-06-10"});
  ASSERT_EQ(run.code, 0) << run.err;
  for (const WordingCase& c : kCases) {
    const std::string line = std::string(c.name) + " " + c.upcoming + "\n";
    EXPECT_NE(run.out.find("  " + line), std::string::npos) << c.what << "\n" << run.out;
  }
}

TEST_F(CalendarWording, AgesAtTheEndOfPlainLinesWordedAsTheUpcomingList) {
  std::map<std::string, std::string> kindOption = {{"birth", "all-birthdays"},
                                                   {"christening", "all-birthdays"},
                                                   {"marriage", "all-marriages"},
                                                   {"death", "deaths"}};
  for (const WordingCase& c : kCases) {
    // The code page 437 list keeps the bytes of the file: "Ida_May".
    if (std::string(c.name).find("OF YORK") != std::string::npos) continue;
    std::vector<std::string> options{"--events=" + kindOption[c.kind], "--ages",
                                     "--identifier=none", "--before=2027", dir_};
    if (std::string(c.kind) == "christening") options.insert(options.begin(), "--christenings");
    const BatchRun run = runBatchOf(options);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string end = std::string(c.name) + "  " + c.upcoming + "\r\n";
    EXPECT_NE(run.out.find(end), std::string::npos) << c.what << "\n" << run.out;
  }
}

TEST_F(CalendarWording, PythonReadsTheYearsAndWhetherTheyLiveFromTheCsvFile) {
  KELVOR_REQUIRE_TOOL("python3");
  const std::string csv = tmp_.file("events.csv");
  const BatchRun run = runAll({"--to=csv", "--ages", "--output=" + csv});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string script = tmp_.file("read.py");
  writeText(script,
            "import csv,sys\n"
            "rows = list(csv.DictReader(open(sys.argv[1], newline='', encoding='utf-8'),"
            " strict=True))\n"
            "for r in rows: print('|'.join([r['Kind'], r['Name'], r['Years'], r['Living']]))\n");
  const CommandResult read = runCommand("python3 " + script + " " + csv);
  ASSERT_EQ(read.status, 0) << read.output;
  for (const WordingCase& c : kCases) {
    const std::string row =
        std::string(c.kind) + "|" + c.name + "|" + c.years + "|" + c.living + "\n";
    EXPECT_NE(read.output.find(row), std::string::npos) << c.what << "\n" << read.output;
  }
}

TEST_F(CalendarWording, LibicalReadsTheYearAndWhetherTheyLiveFromEachEvent) {
  const BatchRun run = runAll({"--to=ics"});
  ASSERT_EQ(run.code, 0) << run.err;
  const IcsCheck check = checkIcs(run.out);
  EXPECT_TRUE(check.errors.empty()) << ::testing::PrintToString(check.errors);
  for (const WordingCase& c : kCases) {
    const std::string summary = std::string(c.name) + " (" + c.summary + ")";
    const IcsEvent* found = nullptr;
    for (const IcsEvent& e : check.events) {
      if (e.summary == summary) found = &e;
    }
    ASSERT_NE(found, nullptr) << c.what << ": no " << summary;
    const std::string description = found->description;
    const std::string second = description.substr(description.find('\n') + 1);
    if (*c.status != '\0') {
      EXPECT_EQ(second.substr(0, second.find('\n')), c.status) << c.what << "\n" << description;
    }
    if (std::string(c.kind) == "christening") {
      EXPECT_EQ(description.rfind("Christened 16 Jun 1985\n", 0), 0u) << description;
    }
  }
}

TEST_F(CalendarWording, PdftotextReadsTheMarkOfEveryNumberAndTheKey) {
  const std::string pdf = tmp_.file("june.pdf");
  const BatchRun run = runAll({"--to=pdf", "--year=2027", "--months=6", "--output=" + pdf});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<PdfPage> pages = pdfWords(pdf);
  ASSERT_EQ(pages.size(), 1u);
  // pdftotext gives the no-break space between a mark and its year as a
  // blank.
  std::string text = pages[0].text();
  for (size_t at = text.find("\u00a0"); at != std::string::npos; at = text.find("\u00a0", at)) {
    text.replace(at, 2, " ");
  }
  for (const WordingCase& c : kCases) {
    const std::string line = std::string(c.boxName) + " " + c.box;
    EXPECT_NE(text.find(line), std::string::npos) << c.what << "\n" << text;
  }
  EXPECT_NE(text.find("(48) age in 2027 \u00b7 (25) years married in 2027 \u00b7 b. born, no "
                      "longer living \u00b7 m. married, a spouse no longer living \u00b7 \u2020 "
                      "died \u00b7 chr. christened"),
            std::string::npos)
      << text;
}

// Without --christenings a person known by a christening alone is in no
// list, as before.
TEST_F(CalendarWording, ChristeningsOnlyWhenAskedFor) {
  const BatchRun run = runBatchOf({"--upcoming=11", "--from=2027-06-10", dir_});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out.find("Hal CHR"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Ada LIVING turns 48"), std::string::npos) << run.out;
  const char* deaths[] = {"kelvor", "--batch", "--events=deaths", "--christenings", "x"};
  EXPECT_EQ(parseCommandLine(5, deaths, kYear).mode, CommandLine::Mode::Error);
}

// The UTF-8 lists show the words of a name part apart; the code page 437
// lists keep the bytes of the file.
TEST_F(CalendarWording, UnderscoresAreBlanksInUtf8ListsOnly) {
  struct {
    std::vector<std::string> options;
    const char* name;
  } cases[] = {
      {{"--encoding=utf-8"}, "Ida May OF YORK"},
      {{"--encoding=utf-8", "--to=comma-quote"}, "\"OF YORK, Ida May\""},
      {{}, "Ida_May OF_YORK"},
      {{"--to=comma-quote"}, "\"OF_YORK, Ida_May\""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = c.options;
    words.push_back("--output=" + tmp_.file("list.txt"));
    words.push_back("--force");
    words.push_back(dir_);
    const BatchRun run = runBatchOf(words);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string list = readText(tmp_.file("list.txt"));
    EXPECT_NE(list.find(c.name), std::string::npos) << c.name << "\n" << list;
  }
}

}  // namespace
}  // namespace kelvor::testing
