// Batch runs to the PDF month calendar, read back with poppler: each event
// in the box of its day (or at the foot of its month's page) exactly once,
// the pages, the paper, the fonts, the same bytes every time, and the bad
// input told in words.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "gedcom/gedcom_import.h"
#include "shell/command_line.h"
#include "support/batch_run.h"
#include "support/paf_fixture.h"
#include "support/poppler.h"
#include "support/shared_data.h"
#include "support/temp_dir.h"

namespace kelvor::testing {
namespace {

// It has to stay an aggregate, because runPdf builds it with braces from a finished BatchRun
// followed by the file's bytes.
struct PdfRun : BatchRun {
  std::string bytes;  // of the PDF written
};

// A path that cannot be opened gives an empty string and no error, so runPdf also works when the
// run was meant to fail at writing.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A batch run on `target` writing `output`, in the year 2026.
PdfRun runPdf(const std::string& target, const std::string& output,
              std::vector<const char*> options) {
  // The case's own options go between the fixed ones and the target, which has to be the last
  // word.
  std::vector<std::string> words{"--to=pdf", "--force", "--output=" + output};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back(target);
  // The clock is handed in, so the result does not depend on the day the tests are run.
  const BatchRun run = batchRun(words, LocalTime{2026, 12, 24, 9, 0, 0});
  return PdfRun{run, fileBytes(output)};
}

// An empty result means the options were accepted. The words are only parsed, with 2026 as the
// current year; no directory named "dir" has to exist.
std::string commandLineError(std::vector<const char*> options) {
  std::vector<const char*> args{"kelvor", "--batch"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("dir");
  const CommandLine line = parseCommandLine(static_cast<int>(args.size()), args.data(), 2026);
  return line.mode == CommandLine::Mode::Error ? line.error : std::string();
}

// How often each word of `names` (first words of events) stands on each
// page, a trailing ";" of a foot list taken off.
std::map<std::string, std::map<size_t, int>> wordPages(const std::vector<PdfPage>& pages) {
  // The inner map goes from page index (0 for the first page) to a count, and a page without the
  // word has no entry. Comparing it with {{4, 1}} therefore says two things at once: once on the
  // fifth page, and on no other.
  std::map<std::string, std::map<size_t, int>> where;
  for (size_t p = 0; p < pages.size(); ++p) {
    for (const PdfWord& w : pages[p].words) {
      std::string text = w.text;
      if (!text.empty() && text.back() == ';') text.pop_back();
      ++where[text][p];
    }
  }
  return where;
}

// Sixty people born on 24 May, a date no calendar has, a name of 17-byte
// texts in every field, and a name in code page 437.
pafwriter::PafDatabase crowdedDatabase() {
  pafwriter::PafDatabase db;
  // The birth years run from 1901 to 1960, so the sixty people differ in name and year but all
  // fall into the box of one day.
  for (int i = 1; i <= 60; ++i) {
    db.addPerson(born("Crowd" + std::to_string(i), "PERSON", "24 MAY " + std::to_string(1900 + i)));
  }
  db.addPerson(born("Nobody", "APRIL", "31 APR 1850"));
  pafwriter::Person longest;
  longest.given1 = "Abcdefghijklmnopq";
  longest.given2 = "Bcdefghijklmnopqr";
  longest.given3 = "Cdefghijklmnopqrs";
  longest.surname = "DEFGHIJKLMNOPQRST";
  longest.title = "Efghijklmnopqrstu";
  longest.birthDate = "12 MAY 1950";
  db.addPerson(longest);
  // In code page 437 the byte 0x81 is ü and 0x9A is Ü. The text read back from the page is
  // compared in UTF-8, where ü is the two bytes C3 BC.
  db.addPerson(born("J\x81rgen",
                    "M\x9A"
                    "LLER",
                    "13 MAY 1960"));  // Jürgen MÜLLER
  return db;
}

// Each test gets a database and a directory of its own. run() writes to one fixed path, and
// pages() and info() read that same path, so they need a run() before them and show the latest
// one.
class CrowdedCalendar : public ::testing::Test {
 protected:
  CrowdedCalendar() : fixture_(crowdedDatabase()) {}
  PdfRun run(std::vector<const char*> options = {"--year=2027", "--week-start=monday"}) {
    return runPdf(fixture_.directory(), dir_.file("calendar.pdf"), options);
  }
  std::vector<PdfPage> pages() { return pdfWords(dir_.file("calendar.pdf")); }
  std::string info() { return commandOutput("pdfinfo '" + dir_.file("calendar.pdf") + "'"); }
  PafFixture fixture_;
  TempDir dir_;
};

TEST_F(CrowdedCalendar, EveryEventOnItsMonthsPageOnceInItsBoxOrAtTheFoot) {
  const PdfRun result = run();
  ASSERT_EQ(result.code, 0) << result.err;
  const std::vector<PdfPage> all = pages();
  ASSERT_EQ(all.size(), 12u);
  // With all twelve months written, the page index is the month less one: May is 4.
  const PdfPage& may = all[4];
  const std::optional<DayBox> box24 = dayBox(may, 24);
  ASSERT_TRUE(box24);
  const auto where = wordPages(all);
  int inBox = 0;
  for (int i = 1; i <= 60; ++i) {
    const std::string name = "Crowd" + std::to_string(i);
    // This has to stop the test when the name is missing, since where.at() on the next line would
    // throw.
    ASSERT_EQ(where.count(name), 1u) << name;
    EXPECT_EQ(where.at(name), (std::map<size_t, int>{{4, 1}})) << name;
    for (const PdfWord& w : may.words) {
      if (w.text != name && w.text != name + ";") continue;
      if (box24->holds(w)) {
        ++inBox;
      } else {
        // Heights grow down the page, so a word that starts beyond the box's bottom edge stands
        // below the box.
        EXPECT_GT(w.yMin, box24->bottom) << name << " is neither in its box nor at the foot";
      }
    }
  }
  // Without this the test would also pass if the whole crowd had been sent to the foot and the box
  // left empty.
  EXPECT_GT(inBox, 0);
  EXPECT_NE(may.text().find("Also on 24 May:"), std::string::npos);

  // The longest name wraps inside its box, every word of it.
  const std::optional<DayBox> box12 = dayBox(may, 12);
  ASSERT_TRUE(box12);
  for (const char* word : {"Abcdefghijklmnopq", "Cdefghijklmnopqrs", "DEFGHIJKLMNOPQRST"}) {
    int found = 0;
    for (const PdfWord& w : may.words) {
      // The name's parts are looked for inside the words, because punctuation may be attached to
      // them on the page.
      if (w.text.find(word) == std::string::npos) continue;
      ++found;
      EXPECT_TRUE(box12->holds(w)) << w.text;
    }
    // The loop above checks nothing when the word is absent, so its presence is asserted
    // separately.
    EXPECT_GE(found, 1) << word;
  }
  EXPECT_NE(may.text().find("J\xC3\xBCrgen"), std::string::npos) << may.text();
}

TEST_F(CrowdedCalendar, ADateNoCalendarHasIsNamedNotMoved) {
  const PdfRun result = run();
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_NE(result.err.find("Nobody APRIL"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("no calendar has that day"), std::string::npos) << result.err;
  const std::vector<PdfPage> all = pages();
  ASSERT_EQ(all.size(), 12u);
  const auto where = wordPages(all);
  // Named once, in the note at the foot of April, on no day of any month.
  EXPECT_EQ(where.at("Nobody"), (std::map<size_t, int>{{3, 1}}));
  const PdfPage& april = all[3];
  // 23 is the last day of April whose box can be asked for: 23 + 7 = 30 is still in the month,
  // while 24 + 7 is not. In 2027 the 23rd and 24th are a Friday and a Saturday, so they share a
  // week.
  const std::optional<DayBox> box23 = dayBox(april, 23);
  ASSERT_TRUE(box23);
  for (const PdfWord& w : april.words) {
    if (w.text == "Nobody") {
      EXPECT_GT(w.yMin, box23->bottom);
    }
  }
}

TEST_F(CrowdedCalendar, TheSameBytesEveryTimeAndFontsEmbedded) {
  const PdfRun first = run();
  const PdfRun second = run();
  ASSERT_EQ(first.code, 0) << first.err;
  // Two missing files would compare equal, so the first must be shown to hold something.
  EXPECT_FALSE(first.bytes.empty());
  EXPECT_TRUE(first.bytes == second.bytes) << "two runs gave different files";
  const std::string fonts = commandOutput("pdffonts '" + dir_.file("calendar.pdf") + "'");
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  // pdffonts prints yes or no in its columns for embedding, subset and Unicode map, so a "no" in
  // any of these fails the check.
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << "a font not embedded:\n" << fonts;
}

TEST_F(CrowdedCalendar, MonthsPaperAndWeekStart) {
  struct Case {
    std::vector<const char*> options;
    std::string pages, size, firstWeekday;
  } cases[] = {
      {{"--year=2027", "--months=5-8", "--paper=a4", "--week-start=monday"}, "4", "(A4)", "Monday"},
      {{"--year=2027", "--months=5", "--paper=letter", "--week-start=sunday"},
       "1",
       "(letter)",
       "Sunday"},
  };
  for (const Case& c : cases) {
    const PdfRun result = run(c.options);
    ASSERT_EQ(result.code, 0) << result.err;
    const std::string text = info();
    // The blanks match the column layout of pdfinfo, and the line end keeps a count of "1" from
    // matching "12".
    EXPECT_NE(text.find("Pages:           " + c.pages + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(c.size), std::string::npos) << text;
    // The page is copied, since pages() returns a temporary that is gone after this statement.
    const PdfPage first = pages().front();
    EXPECT_NE(first.text().find("May 2027"), std::string::npos);
    EXPECT_NE(first.text().find(c.firstWeekday), std::string::npos);
    // The headings come out in the order of the columns, so the first day of the week is found
    // before the other candidate.
    EXPECT_LT(first.text().find(c.firstWeekday),
              first.text().find(c.firstWeekday == "Monday" ? "Sunday" : "Monday"));
  }
}

TEST_F(CrowdedCalendar, NothingSelectedGivesEmptyGridsAndANote) {
  // No year is both before 1000 and after 999, so the two limits together select nothing. That
  // still counts as a successful run with code 0.
  const PdfRun result = run({"--year=2027", "--before=1000", "--after=999"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_NE(result.err.find("No events found."), std::string::npos) << result.err;
  const std::vector<PdfPage> all = pages();
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(wordPages(all).count("Crowd1"), 0u);
}

TEST_F(CrowdedCalendar, AnOutputThatCannotBeWrittenIsToldInWords) {
  // The directory "missing" is not created, so opening the file fails. runPdf is called directly
  // because run() writes to a path that works.
  const std::string output = dir_.file("missing/calendar.pdf");
  const PdfRun result = runPdf(fixture_.directory(), output, {"--year=2027"});
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.err.find("could not be written"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("calendar.pdf"), std::string::npos) << result.err;
}

TEST(PdfCommandLine, BadCalendarOptionsRefused) {
  // An empty error stands for options that are accepted. The years 0 and 10000 lie just outside
  // the range 1 to 9999, and 8-5 has two valid months in the wrong order.
  struct Case {
    std::vector<const char*> options;
    const char* error;
  } cases[] = {
      {{"--to=pdf", "--year=0"}, "option --year needs a year from 1 to 9999"},
      {{"--to=pdf", "--year=10000"}, "option --year needs a year from 1 to 9999"},
      {{"--to=pdf", "--year=next"}, "option --year needs a year from 1 to 9999"},
      {{"--to=pdf", "--months=8-5"},
       "option --months needs a month from 1 to 12 or a range such as 5-8"},
      {{"--to=pdf", "--months=13"},
       "option --months needs a month from 1 to 12 or a range such as 5-8"},
      {{"--to=pdf", "--week-start=friday"}, "option --week-start needs monday or sunday"},
      {{"--to=pdf", "--paper=a3"}, "option --paper needs a4 or letter"},
      {{"--year=2027"}, "--year applies to the PDF and web calendars (--to=pdf, --to=html) only"},
      {{"--paper=a4"}, "--paper applies to the PDF calendar (--to=pdf) only"},
      {{"--to=pdf", "--year=2027"}, ""},
      {{"--to=pdf", "--events=living-birthdays,living-marriages"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(commandLineError(c.options), c.error) << c.options.back();
}

const std::string kRoyalFile = std::string(KELVOR_SHARED_DATA) + "/royal92.ged";

TEST(RoyalCalendar, KnownEventsInTheBoxesOfTheirDays) {
  KELVOR_REQUIRE_SHARED_FILE(kRoyalFile);
  TempDir dir;
  // The GEDCOM file is first imported into a directory, which then serves as the target of the
  // batch run.
  ASSERT_TRUE(gedcom::importGedcom(kRoyalFile, dir.subdir("royal"), {}).ok());
  const PdfRun result = runPdf(dir.file("royal"), dir.file("royal.pdf"),
                               {"--year=2027", "--week-start=monday",
                                "--events=all-birthdays,all-marriages", "--before=2026"});
  ASSERT_EQ(result.code, 0) << result.err;
  const std::vector<PdfPage> all = pdfWords(dir.file("royal.pdf"));
  ASSERT_EQ(all.size(), 12u);
  struct Known {
    size_t page;
    int day;  // with day + 1 in the same week and day + 7 in the month
    std::vector<std::string> words;
  } known[] = {
      {4, 24, {"Victoria", "HANOVER", "Queen", "of", "England", "b.", "1819"}},  // 24 May 1819
      {1, 10, {"Albert", "and", "Victoria", "m.", "1840"}},  // married 10 Feb 1840
  };
  for (const Known& k : known) {
    const std::optional<DayBox> box = dayBox(all[k.page], k.day);
    ASSERT_TRUE(box) << k.words.front();
    const std::vector<const PdfWord*> words = phrase(all[k.page], k.words);
    // The phrase has to be found whole before the boxes are checked; an empty result would let the
    // next loop pass without looking at a word.
    ASSERT_EQ(words.size(), k.words.size()) << k.words.front() << " on page " << k.page + 1;
    for (const PdfWord* w : words) EXPECT_TRUE(box->holds(*w)) << w->text;
    // An event belongs to one month, so the same phrase on another page would mean it was written
    // twice or misplaced.
    for (size_t p = 0; p < all.size(); ++p) {
      if (p != k.page) {
        EXPECT_TRUE(phrase(all[p], k.words).empty()) << "also on page " << p + 1;
      }
    }
  }
  EXPECT_NE(all[0].text().find("All birthdays, All marriages"), std::string::npos);
  EXPECT_NE(all[0].text().find("royal"), std::string::npos);
}

}  // namespace
}  // namespace kelvor::testing
