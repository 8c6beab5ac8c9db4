// Batch runs of the real binary on GEDCOM files, read from the family tree
// model: names, places and dates whole in UTF-8 in the calendar outputs,
// as the programs that read them see them (Python's csv, libical,
// pdftotext); the dead without a death date not living; dates no calendar
// has left out and named once; and trees past PAF's 32767 people whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/ics_check.h"
#include "support/journey.h"
#include "support/outside_tool.h"
#include "support/poppler.h"
#include "support/spreadsheet_check.h"
#include "support/temp_dir.h"

namespace kelvor::testing {
namespace {

// The year of the PDF calendar and the last year of every run.
constexpr int kYear = 2027;

// Each case of kCases is an individual of its own with an event on a day
// of its own, or the one family; Erik's birth on 30 February is none.
const char* const kTree =
    "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
    "0 @I1@ INDI\n1 NAME 小明 /王/\n1 SEX M\n"
    "1 BIRT\n2 DATE 3 MAR 1990\n2 PLAC Łódź, Województwo łódzkie, Polska\n"
    "0 @I2@ INDI\n1 NAME Lech /Wałęsa/\n1 SEX M\n"
    "1 BIRT\n2 DATE 29 SEP 1943\n2 PLAC Popowo, Polska\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Anna /Nowak/\n1 SEX F\n1 BIRT\n2 DATE 12 JUN 1990\n1 DEAT Y\n"
    "0 @I4@ INDI\n1 NAME Maria /de Medici/\n2 GIVN Maria\n2 SPFX de\n2 SURN Medici\n1 SEX F\n"
    "1 BIRT\n2 DATE 26 APR 1575\n2 PLAC Firenze, Toscana\n"
    "0 @I5@ INDI\n1 NAME Sir John /Smith/ Jr.\n2 NPFX Sir\n2 GIVN John\n2 SURN Smith\n"
    "2 NSFX Jr.\n1 SEX M\n1 BIRT\n2 DATE 4 JUL 1950\n"
    "0 @I6@ INDI\n1 NAME Erik /Falsch/\n1 SEX M\n1 BIRT\n2 DATE 30 FEB 1950\n"
    "1 DEAT\n2 DATE 1 OCT 2000\n"
    "0 @I7@ INDI\n1 NAME Marie /Lefèvre/\n1 SEX F\n"
    "1 BIRT\n2 DATE 15 AUG 1985\n2 PLAC Saint-Étienne, Loire, France\n"
    "0 @I8@ INDI\n1 NAME José /Núñez/\n1 SEX M\n"
    "1 BIRT\n2 DATE 19 MAR 1970\n2 PLAC A Coruña, España\n"
    "0 @I9@ INDI\n1 NAME Otto /Zweimal/\n1 SEX M\n1 BIRT\n2 PLAC Wien\n"
    "1 BIRT\n2 DATE 5 MAY 1960\n2 PLAC Graz\n"
    "0 @I10@ INDI\n1 NAME Danuta /Gołoś/\n1 SEX F\n1 BIRT\n2 DATE 17 FEB 1949\n1 FAMS @F1@\n"
    "0 @I11@ INDI\n1 NAME Thomas /Dual/\n1 SEX M\n1 BIRT\n2 DATE 12 JAN 1712/13\n"
    "0 @I12@ INDI\n1 NAME Jan /Julius/\n1 SEX M\n1 BIRT\n2 DATE JULIAN 12 AUG 1401\n"
    "0 @I13@ INDI\n1 NAME Jana /Julius/\n1 SEX F\n1 BIRT\n2 DATE @#DJULIAN@ 21 OCT 1390\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I10@\n1 MARR\n2 DATE 8 NOV 1969\n2 PLAC Gdańsk, Polska\n"
    "0 TRLR\n";

// One event of the tree as each output shows it; an empty field is not
// checked by that output.
struct TreeCase {
  const char* what;
  const char* kind;   // the CSV Kind
  const char* name;   // whole, given first
  const char* index;  // the CSV Index names
  const char* place;  // whole, as written
  const char* date;   // the CSV Date
  const char* year;   // the CSV Year
  const char* living;
  const char* dateText;  // after the verb on the first line of the iCalendar DESCRIPTION
  const char* pdf;       // the PDF day box line
};

const TreeCase kCases[] = {
    {"a name in Chinese characters, a place of three parts", "birth", "小明 王", "王, 小明",
     "Łódź, Województwo łódzkie, Polska", "1990-03-03", "1990", "yes", "3 Mar 1990",
     "小明 王 (37)"},
    {"a Polish surname in capitals", "birth", "Lech WAŁĘSA", "WAŁĘSA, Lech", "Popowo, Polska",
     "1943-09-29", "1943", "yes", "29 Sep 1943", "Lech WAŁĘSA (84)"},
    {"a death without a date (DEAT Y)", "birth", "Anna NOWAK", "NOWAK, Anna", "", "1990-06-12",
     "1990", "no", "12 Jun 1990", "Anna NOWAK b. 1990"},
    {"a surname prefix (SPFX) as written", "birth", "Maria de MEDICI", "de MEDICI, Maria",
     "Firenze, Toscana", "1575-04-26", "1575", "no", "26 Apr 1575", "Maria de MEDICI b. 1575"},
    {"a name prefix and suffix (NPFX, NSFX)", "birth", "Sir John SMITH Jr.", "SMITH, Sir John Jr.",
     "", "1950-07-04", "1950", "yes", "4 Jul 1950", "Sir John SMITH Jr. (77)"},
    {"the death of one whose birth date is no day", "death", "Erik FALSCH", "FALSCH, Erik", "",
     "2000-10-01", "2000", "", "1 Oct 2000", "Erik FALSCH \u2020 2000"},
    {"an accented surname", "birth", "Marie LEFÈVRE", "LEFÈVRE, Marie",
     "Saint-Étienne, Loire, France", "1985-08-15", "1985", "yes", "15 Aug 1985",
     "Marie LEFÈVRE (42)"},
    {"a surname of two accents", "birth", "José NÚÑEZ", "NÚÑEZ, José", "A Coruña, España",
     "1970-03-19", "1970", "yes", "19 Mar 1970", "José NÚÑEZ (57)"},
    {"an undated birth, then a dated one", "birth", "Otto ZWEIMAL", "ZWEIMAL, Otto", "Graz",
     "1960-05-05", "1960", "yes", "5 May 1960", "Otto ZWEIMAL (67)"},
    {"a spouse's Polish surname", "birth", "Danuta GOŁOŚ", "GOŁOŚ, Danuta", "", "1949-02-17",
     "1949", "yes", "17 Feb 1949", "Danuta GOŁOŚ (78)"},
    {"a dual year", "birth", "Thomas DUAL", "DUAL, Thomas", "", "1713-01-12", "1713", "no",
     "12 Jan 1712/13", "Thomas DUAL b. 1713"},
    {"a Julian date, GEDCOM 7", "birth", "Jan JULIUS", "JULIUS, Jan", "", "", "1401", "no",
     "12 Aug 1401 (Julian)", "Jan JULIUS b. 1401"},
    {"a Julian date, GEDCOM 5", "birth", "Jana JULIUS", "JULIUS, Jana", "", "", "1390", "no",
     "21 Oct 1390 (Julian)", "Jana JULIUS b. 1390"},
    {"a marriage and its place", "marriage", "Lech WAŁĘSA and Danuta GOŁOŚ",
     "WAŁĘSA, Lech; GOŁOŚ, Danuta", "Gdańsk, Polska", "1969-11-08", "1969", "yes", "8 Nov 1969",
     "Lech and Danuta (58)"},
};

// The birth whose date no calendar has.
constexpr const char* kImpossibleDate = "30 FEB 1950";

// The line of the file (from 1) that holds `text`.
int lineOf(const std::string& file, const std::string& text) {
  const size_t at = file.find(text);
  return at == std::string::npos
             ? 0
             : 1 + static_cast<int>(std::count(
                       file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The CSV file read by Python's csv module, each row by its headings.
std::vector<std::map<std::string, std::string>> csvRecords(const TempDir& dir,
                                                           const std::string& file) {
  const Rows rows = csvRowsByPython(dir, file, "utf-8-sig");
  std::vector<std::map<std::string, std::string>> records;
  for (size_t r = 1; r < rows.size(); ++r) {
    std::map<std::string, std::string> record;
    for (size_t c = 0; c < rows[0].size() && c < rows[r].size(); ++c) {
      record[rows[0][c]] = rows[r][c];
    }
    records.push_back(record);
  }
  return records;
}

// The rows of a kind and a name.
std::vector<std::map<std::string, std::string>> rowsOf(
    const std::vector<std::map<std::string, std::string>>& records, const std::string& kind,
    const std::string& name) {
  std::vector<std::map<std::string, std::string>> found;
  for (const auto& r : records) {
    if (r.at("Kind") == kind && r.at("Name") == name) found.push_back(r);
  }
  return found;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t occurrences(const std::string& text, const std::string& word) {
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    ++count;
  }
  return count;
}

class GedcomTreeBatch : public ::testing::Test {
 protected:
  void SetUp() override { writeText(gedcom_, kTree); }
  // A run of births, marriages and deaths before the calendar's year.
  JourneyHome::Run runAll(std::vector<std::string> options,
                          const std::string& events = "all-birthdays,all-marriages,deaths") {
    options.insert(options.begin(),
                   {"--batch", "--events=" + events, "--before=" + std::to_string(kYear)});
    options.push_back(gedcom_);
    return home_.batch(options);
  }
  JourneyHome home_;
  TempDir tmp_;
  const std::string gedcom_ = home_.file("tree.ged");
};

TEST_F(GedcomTreeBatch, PythonReadsEveryNamePlaceDateAndLivingWholeFromTheCsvFile) {
  KELVOR_REQUIRE_TOOL("python3");
  const std::string csv = tmp_.file("tree.csv");
  const JourneyHome::Run run = runAll({"--to=csv", "--output=" + csv});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto records = csvRecords(tmp_, csv);
  for (const TreeCase& c : kCases) {
    const auto rows = rowsOf(records, c.kind, c.name);
    if (rows.size() != 1) {
      ADD_FAILURE() << c.what << ": " << rows.size() << " rows of the " << c.kind << " of "
                    << c.name;
      continue;
    }
    const auto& row = rows.front();
    EXPECT_EQ(row.at("Index names"), c.index) << c.what;
    EXPECT_EQ(row.at("Place"), c.place) << c.what;
    if (*c.date != '\0') {
      EXPECT_EQ(row.at("Date"), c.date) << c.what;
    }
    EXPECT_EQ(row.at("Year"), c.year) << c.what;
    if (*c.living != '\0') {
      EXPECT_EQ(row.at("Living"), c.living) << c.what;
    }
  }
  // The birth on 30 February is in no row; the death of the same man is.
  EXPECT_EQ(rowsOf(records, "birth", "Erik FALSCH").size(), 0u) << readText(csv);
  EXPECT_EQ(records.size(), std::size(kCases));
  if (HasFailure()) ADD_FAILURE() << "the CSV file:\n" << readText(csv);
}

TEST_F(GedcomTreeBatch, TheLivingBirthdaysLeaveOutWhoDiedWithoutADate) {
  KELVOR_REQUIRE_TOOL("python3");
  const std::string csv = tmp_.file("living.csv");
  const JourneyHome::Run run = runAll({"--to=csv", "--output=" + csv}, "living-birthdays");
  ASSERT_EQ(run.status, 0) << run.err;
  std::set<std::string> names;
  for (const auto& r : csvRecords(tmp_, csv)) names.insert(r.at("Name"));
  // Born the same year, one of them with DEAT Y.
  EXPECT_EQ(names.count("Anna NOWAK"), 0u) << readText(csv);
  EXPECT_EQ(names.count("小明 王"), 1u) << readText(csv);
  EXPECT_EQ(names,
            (std::set<std::string>{"小明 王", "Lech WAŁĘSA", "Sir John SMITH Jr.", "Marie LEFÈVRE",
                                   "José NÚÑEZ", "Otto ZWEIMAL", "Danuta GOŁOŚ"}));
}

TEST_F(GedcomTreeBatch, LibicalReadsEveryNameDateAndPlaceWholeFromEachEvent) {
  const std::string ics = tmp_.file("tree.ics");
  const JourneyHome::Run run = runAll({"--to=ics", "--output=" + ics});
  ASSERT_EQ(run.status, 0) << run.err;
  const IcsCheck check = checkIcs(readText(ics));
  EXPECT_TRUE(check.errors.empty()) << ::testing::PrintToString(check.errors);
  EXPECT_TRUE(check.lineFaults.empty()) << ::testing::PrintToString(check.lineFaults);
  for (const TreeCase& c : kCases) {
    std::vector<const IcsEvent*> found;
    for (const IcsEvent& e : check.events) {
      if (e.summary.rfind(std::string(c.name) + " (", 0) == 0) found.push_back(&e);
    }
    if (found.size() != 1) {
      ADD_FAILURE() << c.what << ": " << found.size() << " events of " << c.name;
      continue;
    }
    const std::vector<std::string> lines = linesOf(found.front()->description);
    ASSERT_FALSE(lines.empty()) << c.what;
    const std::string first = lines.front();
    EXPECT_EQ(first.substr(first.find(' ') + 1), c.dateText) << c.what;
    // The place is the event's location, and a line of the description of
    // its own.
    EXPECT_EQ(found.front()->location, c.place) << c.what;
    if (*c.place != '\0') {
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.place), lines.end())
          << c.what << "\n"
          << found.front()->description;
    }
  }
  EXPECT_EQ(check.events.size(), std::size(kCases));
  if (HasFailure()) {
    std::string summaries;
    for (const IcsEvent& e : check.events) summaries += e.summary + "\n";
    ADD_FAILURE() << "the events:\n" << summaries;
  }
}

TEST_F(GedcomTreeBatch, PdftotextReadsEveryNameWholeInItsDayBox) {
  KELVOR_REQUIRE_TOOL("pdftotext");
  const std::string pdf = tmp_.file("tree.pdf");
  const JourneyHome::Run run =
      runAll({"--to=pdf", "--year=" + std::to_string(kYear), "--output=" + pdf});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string text;
  for (const PdfPage& page : pdfWords(pdf)) text += page.text() + "\n";
  // pdftotext gives the no-break space between a mark and its year as a
  // blank.
  for (size_t at = text.find("\u00a0"); at != std::string::npos; at = text.find("\u00a0", at)) {
    text.replace(at, 2, " ");
  }
  for (const TreeCase& c : kCases) {
    EXPECT_EQ(occurrences(text, c.pdf), 1u) << c.what << ": " << c.pdf;
  }
  // Erik's birth on 30 February is no day of any month, nor a note of one.
  EXPECT_EQ(occurrences(text, "FALSCH"), 1u);
  if (HasFailure()) ADD_FAILURE() << "the pages:\n" << text;
}

// The birth on 30 February is named with its line on the error stream of
// the first run, which reads the file; the run after it, which reads the
// tree from the cache, says nothing.
TEST_F(GedcomTreeBatch, TheFirstRunNamesTheDateNoCalendarHasWithItsLine) {
  const JourneyHome::Run first = home_.batch({"--batch", gedcom_});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string line = "line " + std::to_string(lineOf(kTree, kImpossibleDate)) + ":";
  bool named = false;
  for (const std::string& said : linesOf(first.err)) {
    named = named || (said.find(line) != std::string::npos &&
                      said.find(kImpossibleDate) != std::string::npos);
  }
  EXPECT_TRUE(named) << "no \"" << line << "\" naming " << kImpossibleDate << " in:\n" << first.err;
  EXPECT_EQ(first.out.find("FALSCH"), std::string::npos) << first.out;
  const JourneyHome::Run second = home_.batch({"--batch", gedcom_});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(second.out, first.out);
}

// A tree past what PAF numbers: more people than 32767 and RINs past
// 99999, most born on a day, some with a birth of no date; couples of
// whom the file names both, and some with the wife missing.
struct BigTree {
  std::string text;
  std::set<int> datedRins;  // who was born on a day
  struct Couple {
    std::string name;  // as the CSV names it
    bool bothNamed = true;
  };
  std::map<int, Couple> couples;  // by MRIN
};

constexpr int kBigPeople = 100100;

std::string givenOf(int rin) { return "G" + std::to_string(rin); }
std::string surnameOf(int rin) { return "Kin" + std::to_string(rin % 701); }
std::string givenFirstOf(int rin) {
  std::string surname = surnameOf(rin);
  std::transform(surname.begin(), surname.end(), surname.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return givenOf(rin) + " " + surname;
}

// Husband 2k - 1 and wife 2k marry, but for every fourth k; every 500th
// family has no wife.
BigTree bigTree() {
  BigTree tree;
  std::string& t = tree.text;
  t.reserve(static_cast<size_t>(kBigPeople) * 90);
  t += "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n";
  std::map<int, int> familyOf;  // the MRIN of each couple's k
  int families = 0;
  for (int k = 1; 2 * k <= kBigPeople; ++k) {
    if (k % 4 != 0) familyOf[k] = ++families;
  }
  auto hasWife = [](int k) { return k % 500 != 1; };
  for (int rin = 1; rin <= kBigPeople; ++rin) {
    const int k = (rin + 1) / 2;
    t += "0 @I" + std::to_string(rin) + "@ INDI\n1 NAME " + givenOf(rin) + " /" + surnameOf(rin) +
         "/\n1 SEX " + (rin % 2 == 1 ? "M" : "F") + "\n1 BIRT\n";
    if (rin % 7 == 0) {
      t += "2 PLAC Nowhere\n";
    } else {
      static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
      t += "2 DATE " + std::to_string(1 + rin % 28) + " " + kMonths[(rin / 28) % 12] + " " +
           std::to_string(1900 + rin % 100) + "\n";
      tree.datedRins.insert(rin);
    }
    const auto family = familyOf.find(k);
    if (family != familyOf.end() && (rin % 2 == 1 || hasWife(k))) {
      t += "1 FAMS @F" + std::to_string(family->second) + "@\n";
    }
  }
  for (const auto& [k, mrin] : familyOf) {
    const int husband = 2 * k - 1, wife = 2 * k;
    t += "0 @F" + std::to_string(mrin) + "@ FAM\n1 HUSB @I" + std::to_string(husband) + "@\n";
    BigTree::Couple couple{givenFirstOf(husband) + " and Unknown", false};
    if (hasWife(k)) {
      t += "1 WIFE @I" + std::to_string(wife) + "@\n";
      couple = {givenFirstOf(husband) + " and " + givenFirstOf(wife), true};
    }
    t += "1 MARR\n2 DATE " + std::to_string(1 + k % 28) + " JUN " + std::to_string(1920 + k % 80) +
         "\n";
    tree.couples[mrin] = couple;
  }
  t += "0 TRLR\n";
  return tree;
}

class BigGedcomTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tree_ = new BigTree(bigTree()); }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }
  void SetUp() override { writeText(gedcom_, tree_->text); }
  JourneyHome::Run run(std::vector<std::string> options) {
    options.insert(options.begin(), {"--batch", "--before=" + std::to_string(kYear)});
    options.push_back(gedcom_);
    return home_.batch(options);
  }
  static BigTree* tree_;
  JourneyHome home_;
  TempDir tmp_;
  const std::string gedcom_ = home_.file("big.ged");
};

BigTree* BigGedcomTree::tree_ = nullptr;

TEST_F(BigGedcomTree, EveryDatedBirthIsARowOfTheCsvFile) {
  KELVOR_REQUIRE_TOOL("python3");
  const std::string csv = tmp_.file("births.csv");
  const JourneyHome::Run made = run({"--events=all-birthdays", "--to=csv", "--output=" + csv});
  ASSERT_EQ(made.status, 0) << made.err;
  const Rows rows = csvRowsByPython(tmp_, csv, "utf-8-sig");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.size() - 1, tree_->datedRins.size());
  const size_t rin =
      static_cast<size_t>(std::find(rows[0].begin(), rows[0].end(), "RIN/MRIN") - rows[0].begin());
  const size_t name =
      static_cast<size_t>(std::find(rows[0].begin(), rows[0].end(), "Name") - rows[0].begin());
  ASSERT_LT(std::max(rin, name), rows[0].size());
  std::set<int> listed;
  size_t misnamed = 0;
  for (size_t r = 1; r < rows.size(); ++r) {
    const int number = std::stoi(rows[r].at(rin));
    listed.insert(number);
    if (rows[r].at(name) != givenFirstOf(number) && ++misnamed <= 5) {
      ADD_FAILURE() << "RIN " << number << " is named " << rows[r].at(name);
    }
  }
  EXPECT_TRUE(listed == tree_->datedRins)
      << listed.size() << " RINs listed of " << tree_->datedRins.size();
}

TEST_F(BigGedcomTree, EveryCoupleTheFileNamesIsNamedInTheCsvFile) {
  KELVOR_REQUIRE_TOOL("python3");
  const std::string csv = tmp_.file("marriages.csv");
  const JourneyHome::Run made = run({"--events=all-marriages", "--to=csv", "--output=" + csv});
  ASSERT_EQ(made.status, 0) << made.err;
  const Rows rows = csvRowsByPython(tmp_, csv, "utf-8-sig");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.size() - 1, tree_->couples.size());
  const size_t mrin =
      static_cast<size_t>(std::find(rows[0].begin(), rows[0].end(), "RIN/MRIN") - rows[0].begin());
  const size_t name =
      static_cast<size_t>(std::find(rows[0].begin(), rows[0].end(), "Name") - rows[0].begin());
  ASSERT_LT(std::max(mrin, name), rows[0].size());
  size_t wrong = 0, unknown = 0;
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto couple = tree_->couples.find(std::stoi(rows[r].at(mrin)));
    ASSERT_NE(couple, tree_->couples.end()) << "no MRIN " << rows[r].at(mrin);
    unknown += couple->second.bothNamed && rows[r].at(name).find("Unknown") != std::string::npos;
    if (rows[r].at(name) != couple->second.name && ++wrong <= 5) {
      ADD_FAILURE() << "MRIN " << couple->first << " is " << rows[r].at(name) << ", not "
                    << couple->second.name;
    }
  }
  EXPECT_EQ(unknown, 0u) << "couples of whom the file names both shown with \"Unknown\"";
  EXPECT_EQ(wrong, 0u);
}

// The plain list (code page 437) of all birthdays: a RIN of six digits
// is shown whole.
TEST_F(BigGedcomTree, ThePlainListHasEveryRinWhole) {
  const JourneyHome::Run made = run({"--events=all-birthdays"});
  ASSERT_EQ(made.status, 0) << made.err;
  std::set<int> listed;
  size_t lines = 0;
  std::istringstream in(made.out);
  for (std::string line; std::getline(in, line);) {
    // "14 Mar 1901 100001 G100001 KIN557": date, RIN, name.
    std::istringstream words(line);
    std::string day, month, year, rin, given;
    if (!(words >> day >> month >> year >> rin >> given)) continue;
    if (given.size() < 2 || given[0] != 'G' ||
        rin.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    ++lines;
    listed.insert(std::stoi(rin));
    EXPECT_EQ(given, "G" + rin) << line;
    if (given != "G" + rin) break;
  }
  EXPECT_EQ(lines, tree_->datedRins.size());
  EXPECT_TRUE(listed == tree_->datedRins)
      << listed.size() << " RINs listed of " << tree_->datedRins.size();
  EXPECT_TRUE(listed.count(kBigPeople - 1)) << "RIN " << kBigPeople - 1 << " not listed";
}

// The descendants of someone of no recorded sex who is the husband of one
// family and the wife of another: every family, spouse and child, where a
// PAF record's chains of marriages, tied to the sex, would stop at the
// first family and name no spouse.
TEST(GedcomTreeWalks, DescendantsTakeEveryFamilyWhateverTheSex) {
  JourneyHome home;
  const std::string gedcom = home.file("walk.ged");
  writeText(gedcom,
            "0 HEAD\n1 CHAR UTF-8\n"
            "0 @I1@ INDI\n1 NAME Pat /Lee/\n1 BIRT\n2 DATE 1 JAN 1950\n1 FAMS @F1@\n1 FAMS @F2@\n"
            "0 @I2@ INDI\n1 NAME Ann /Roe/\n1 SEX F\n1 BIRT\n2 DATE 2 FEB 1951\n1 FAMS @F1@\n"
            "0 @I3@ INDI\n1 NAME Kim /Lee/\n1 BIRT\n2 DATE 3 MAR 1975\n1 FAMC @F1@\n"
            "0 @I4@ INDI\n1 NAME Max /Orr/\n1 SEX M\n1 BIRT\n2 DATE 4 APR 1952\n1 FAMS @F2@\n"
            "0 @I5@ INDI\n1 NAME Sam /Orr/\n1 BIRT\n2 DATE 5 MAY 1990\n1 FAMC @F2@\n"
            "0 @I6@ INDI\n1 NAME Zoe /Far/\n1 BIRT\n2 DATE 6 JUN 1960\n"
            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
            "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I1@\n1 CHIL @I5@\n"
            "0 TRLR\n");
  const JourneyHome::Run run = home.batch({"--batch", "--descendants=1", gedcom});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : {"Pat LEE", "Ann ROE", "Kim LEE", "Max ORR", "Sam ORR"}) {
    EXPECT_NE(run.out.find(name), std::string::npos) << name << "\n" << run.out;
  }
  EXPECT_EQ(run.out.find("Zoe FAR"), std::string::npos) << run.out;
}

// The repeated text, for names longer than any line.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A tree's plain and comma-quote files in UTF-8 show its names as the file
// writes them, in any script, a character a column: fitted to the name
// width by the same forms as the lists of code page 437, and cut at the
// line's end after a whole character. Its lists in code page 437 stay as
// they were.
TEST(GedcomTreeUtf8Lists, NamesStandWholeInUtf8Files) {
  JourneyHome home;
  const std::string gedcom = home.file("scripts.ged");
  writeText(
      gedcom,
      "0 HEAD\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 NAME 小明 /王/\n1 BIRT\n2 DATE 1 JAN 1950\n"
      "0 @I2@ INDI\n1 NAME Lech /Wałęsa/\n1 SEX M\n1 BIRT\n2 DATE 2 JAN 1951\n1 FAMS @F1@\n"
      "0 @I3@ INDI\n1 NAME Marie /Lefèvre/\n1 SEX F\n1 BIRT\n2 DATE 3 JAN 1952\n"
      "1 FAMS @F1@\n"
      "0 @I4@ INDI\n1 NAME Żaneta Łucja Ściborówna /Wałęsa-Śliwińska-Żółkiewska-Ćwikłowska/\n"
      "1 BIRT\n2 DATE 4 JAN 1953\n"
      "0 @I5@ INDI\n1 NAME Żaneta Łucja Ściborównax /Wałęsa-Śliwińska-Żółkiewska-Ćwikłowska/\n"
      "1 BIRT\n2 DATE 5 JAN 1953\n"
      "0 @I6@ INDI\n1 NAME Jan /" +
          repeated("Ł", 130) +
          "/\n1 BIRT\n2 DATE 6 JAN 1954\n"
          "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 MARR\n2 DATE 7 JAN 1975\n0 TRLR\n");
  const std::vector<std::string> utf8 = {"--encoding=utf-8"};
  const std::vector<std::string> quotes = {"--encoding=utf-8", "--to=comma-quote"};
  const std::vector<std::string> marriages = {"--encoding=utf-8", "--events=all-marriages"};
  const std::vector<std::string> marriageQuotes = {"--encoding=utf-8", "--to=comma-quote",
                                                   "--events=all-marriages"};
  const struct {
    const char* what;
    std::vector<std::string> options;
    std::string line;
  } cases[] = {
      {"Chinese", utf8, " 1 Jan 1950     1 小明 王\n"},
      {"Polish", utf8, " 2 Jan 1951     2 Lech WAŁĘSA\n"},
      {"French", utf8, " 3 Jan 1952     3 Marie LEFÈVRE\n"},
      {"as long as the name width in characters, and longer in bytes", utf8,
       " 4 Jan 1953     4 Żaneta Łucja Ściborówna WAŁĘSA-ŚLIWIŃSKA-ŻÓŁKIEWSKA-ĆWIKŁOWSKA\n"},
      {"past the name width: the initial, a whole character", utf8,
       " 5 Jan 1953     5 Żaneta Łucja Ś WAŁĘSA-ŚLIWIŃSKA-ŻÓŁKIEWSKA-ĆWIKŁOWSKA\n"},
      {"cut at the line's 120 columns", utf8, " 6 Jan 1954     6 " + repeated("Ł", 102) + "\n"},
      {"comma-quote, Chinese", quotes, "1,1,1950,1,\"王, 小明\"\n"},
      {"comma-quote, Polish", quotes, "2,1,1951,2,\"WAŁĘSA, Lech\"\n"},
      {"comma-quote, French", quotes, "3,1,1952,3,\"LEFÈVRE, Marie\"\n"},
      {"comma-quote, cut at 120 columns", quotes, "6,1,1954,6,\"" + repeated("Ł", 108) + "\n"},
      {"a couple", marriages, " 7 Jan 1975     1 Lech WAŁĘSA and Marie LEFÈVRE\n"},
      {"comma-quote, a couple", marriageQuotes, "7,1,1975,1,\"WAŁĘSA, Lech\",\"LEFÈVRE, Marie\"\n"},
      {"code page 437", {}, " 1 Jan 1950     1 ?? ?\r\n"},
      {"code page 437, Polish", {}, " 2 Jan 1951     2 Lech WALESA\r\n"},
      {"code page 437, comma-quote", {"--to=comma-quote"}, "3,1,1952,3,\"LEFEVRE, Marie\"\r\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> options = {"--batch"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    options.push_back(gedcom);
    const JourneyHome::Run run = home.batch(options);
    ASSERT_EQ(run.status, 0) << c.what << "\n" << run.err;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << c.what << "\n" << run.out;
  }
}

}  // namespace
}  // namespace kelvor::testing
