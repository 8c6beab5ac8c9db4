// A GEDCOM file read straight into the family tree.
#include "gedcom/gedcom_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "gedcom/gedcom_charset.h"
#include "support/shared_data.h"
#include "support/temp_dir.h"
#include "tree/tree_check.h"

namespace kelvor::gedcom {
namespace {

using tree::Calendar;
using tree::DateState;
using tree::EventKind;
using tree::kNone;
using tree::Qualifier;
using tree::TreeIssue;

// The macro must expand to a string literal, since it is joined to the file name by the compiler.
// The test that opens this path first passes it to KELVOR_REQUIRE_SHARED_FILE.
const std::string kRoyal = KELVOR_SHARED_DATA "/royal92.ged";

// Each case of what a file says and the tree must keep, one individual
// or family for each.
const char kFamilyFile[] =
    "0 HEAD\n"
    "1 CHAR UTF-8\n"
    "0 @I1@ INDI\n"  // line 3
    "1 NAME 小明 /王/\n"
    "1 SEX M\n"
    "1 BIRT\n"
    "2 DATE 12 JAN 1712/13\n"
    "2 PLAC 北京\n"
    "1 FAMS @F1@\n"
    "0 @I2@ INDI\n"  // line 10
    "1 NAME Lech /Wałęsa/\n"
    "1 SEX M\n"
    "1 BIRT\n"
    "2 DATE 29 SEP 1943\n"
    "2 PLAC Popowo, Tłuchowo, lipnowski, kujawsko-pomorskie, Polska\n"
    "1 DEAT Y\n"
    "1 FAMS @F1@\n"  // F1 does not list him
    "0 @I3@ INDI\n"  // line 18
    "1 NAME Lorenzo /de Medici/\n"
    "2 SPFX de\n"
    "2 SURN Medici\n"
    "2 NPFX Sir\n"
    "2 NSFX Jr.\n"
    "1 BIRT\n"
    "2 DATE 30 FEB 1950\n"  // line 25
    "0 @I4@ INDI\n"         // line 26
    "1 NAME Anna /Nowak/\n"
    "1 SEX F\n"
    "1 BIRT\n"
    "2 PLAC Kraków\n"
    "1 BIRT\n"
    "2 DATE ABT 3 MAY 1920\n"
    "2 PLAC Warszawa\n"
    "1 CHR\n"
    "2 DATE JULIAN 12 AUG 1401\n"
    "1 BURI\n"
    "2 DATE @#DJULIAN@ 29 FEB 1700\n"
    "1 FAMS @F1@\n"
    "0 @I5@ INDI\n"  // line 39
    "1 NAME Jan /van Gogh/ Jr.\n"
    "1 FAMC @F1@\n"
    "1 DEAT\n"
    "2 DATE sometime in spring\n"  // line 43
    "1 BAPM\n"
    "2 DATE 29 FEB 1900\n"  // line 45
    "0 @I6@ INDI\n"         // line 46
    "1 NAME Maria /Skłodowska\n"
    "2 CONC -Curie/\n"
    "1 BURI\n"
    "1 BIRT\n"
    "2 DATE BET 7 NOV 1867 AND 1868\n"
    "1 RIN 42\n"
    "1 REFN X-17\n"
    "0 @F1@ FAM\n"  // line 54
    "1 HUSB @I1@\n"
    "1 WIFE @I4@\n"
    "1 CHIL @I5@\n"
    "1 CHIL @I9@\n"
    "1 CHIL @I5@\n"
    "1 MARR\n"
    "2 DATE 1 JUN 1740\n"
    "2 PLAC Gdańsk, pomorskie, Polska\n"
    "1 DIV Y\n"
    "0 @F2@ FAM\n"
    "1 HUSB @I3@\n"
    "1 CHIL @I6@\n"
    "1 MARR\n"
    "2 DATE 31 APR 1970\n"
    "1 MARR\n"
    "2 DATE 1 MAY 1970\n"
    "1 DIV N\n"
    "0 TRLR\n";

// Both checks here are EXPECTs, so a refused text fails the test but does not stop it: the caller
// goes on with an empty tree. A caller that indexes into the result therefore asserts the record
// count first or uses at(). Texts that may rightly be refused go through readDamaged instead.
GedcomTree read(std::string_view text) {
  StatusOr<GedcomTree> result = readGedcomTree(text, "test.ged");
  EXPECT_TRUE(result.isOk()) << result.status().message();
  if (!result.isOk()) return {};
  EXPECT_TRUE(tree::checkTree(result.value().tree).isOk());
  return std::move(result.value());
}

// Reads kFamilyFile anew for each test, and the helpers look into that one result. A person is
// named by position, counted from 0 in file order, so person(3) is @I4@. A record inserted into
// the file text shifts these indexes, and the line numbers the tests expect with them.
class FamilyFile : public ::testing::Test {
 protected:
  void SetUp() override { file_ = read(kFamilyFile); }
  const tree::Tree& t() const { return file_.tree; }
  // at() throws on a missing record, so a reader that drops people, or a refused file that left an
  // empty tree, does not lead to a read past the end of the vector.
  const tree::Individual& person(size_t i) const { return t().individuals.at(i); }
  std::string_view text(tree::Text x) const { return t().text(x); }
  // Null when the person has no event of that kind, so a test has to know the event is there
  // before it follows the pointer.
  const tree::Event* event(size_t i, EventKind kind) const { return t().event(person(i), kind); }

  GedcomTree file_;
};

// The other tests of this fixture lean on this order: I1 to I6 become 0 to 5, F1 and F2 become 0
// and 1. A record's line is that of its level 0 line, counted from 1, which is why I1 stands at 3,
// after the two header lines.
TEST_F(FamilyFile, KeepsEveryRecordInOrder) {
  ASSERT_EQ(t().individuals.size(), 6u);
  ASSERT_EQ(t().families.size(), 2u);
  EXPECT_EQ(person(0).line, 3u);
  EXPECT_EQ(person(4).line, 39u);
  EXPECT_EQ(t().families[0].line, 54u);
}

// A prefix may come from its own SPFX line (Lorenzo) or be split off the text between the slashes
// (Jan, whose "van Gogh" gives "van" and "Gogh"). Maria's surname runs over a CONC line, so the
// value must be joined before its slashes are looked for: "/Skłodowska" and "-Curie/" make one
// surname.
TEST_F(FamilyFile, SplitsNamesIntoTheirPieces) {
  struct Case {
    size_t person;
    const char *given, *surname, *surnamePrefix, *prefix, *suffix;
  };
  const Case cases[] = {
      {0, "小明", "王", "", "", ""},
      {1, "Lech", "Wałęsa", "", "", ""},
      {2, "Lorenzo", "Medici", "de", "Sir", "Jr."},
      {4, "Jan", "Gogh", "van", "", "Jr."},
      {5, "Maria", "Skłodowska-Curie", "", "", ""},
  };
  for (const Case& c : cases) {
    const tree::Name& n = person(c.person).name;
    EXPECT_EQ(text(n.given), c.given) << c.person;
    EXPECT_EQ(text(n.surname), c.surname) << c.person;
    EXPECT_EQ(text(n.surnamePrefix), c.surnamePrefix) << c.person;
    EXPECT_EQ(text(n.prefix), c.prefix) << c.person;
    EXPECT_EQ(text(n.suffix), c.suffix) << c.person;
  }
  EXPECT_EQ(person(0).sex, tree::Sex::Male);
  EXPECT_EQ(person(3).sex, tree::Sex::Female);
  // Lorenzo's record has no SEX line, and that is told apart from both sexes.
  EXPECT_EQ(person(2).sex, tree::Sex::Unknown);
  EXPECT_EQ(person(5).rin, 42u);
  EXPECT_EQ(text(person(5).reference), "X-17");
}

// An Impossible date keeps the day, month and year it was written with, while an Unreadable one
// keeps only its text and has zeros for numbers. A range gives the numbers of its first date: "BET
// 7 NOV 1867 AND 1868" is 7, 11, 1867, and its second year does not go into laterYear, which here
// is set only by the double year 1712/13.
TEST_F(FamilyFile, ReadsEveryDateAsWritten) {
  struct Case {
    size_t person;
    EventKind kind;
    const char* written;
    DateState state;
    int day, month, year, laterYear;
    Qualifier qualifier;
    Calendar calendar;
  };
  const Case cases[] = {
      {0, EventKind::Birth, "12 JAN 1712/13", DateState::Ok, 12, 1, 1712, 1713, Qualifier::None,
       Calendar::Gregorian},
      {1, EventKind::Birth, "29 SEP 1943", DateState::Ok, 29, 9, 1943, 0, Qualifier::None,
       Calendar::Gregorian},
      {2, EventKind::Birth, "30 FEB 1950", DateState::Impossible, 30, 2, 1950, 0, Qualifier::None,
       Calendar::Gregorian},
      // The first dated birth, not the first birth.
      {3, EventKind::Birth, "ABT 3 MAY 1920", DateState::Ok, 3, 5, 1920, 0, Qualifier::About,
       Calendar::Gregorian},
      {3, EventKind::Christening, "JULIAN 12 AUG 1401", DateState::Ok, 12, 8, 1401, 0,
       Qualifier::None, Calendar::Julian},
      // 1700 is a leap year of the Julian calendar.
      {3, EventKind::Burial, "@#DJULIAN@ 29 FEB 1700", DateState::Ok, 29, 2, 1700, 0,
       Qualifier::None, Calendar::Julian},
      {4, EventKind::Death, "sometime in spring", DateState::Unreadable, 0, 0, 0, 0,
       Qualifier::None, Calendar::Gregorian},
      // BAPM is a christening; 1900 is not a Gregorian leap year.
      {4, EventKind::Christening, "29 FEB 1900", DateState::Impossible, 29, 2, 1900, 0,
       Qualifier::None, Calendar::Gregorian},
      {5, EventKind::Birth, "BET 7 NOV 1867 AND 1868", DateState::Ok, 7, 11, 1867, 0,
       Qualifier::Between, Calendar::Gregorian},
      {5, EventKind::Burial, "", DateState::Missing, 0, 0, 0, 0, Qualifier::None,
       Calendar::Gregorian},
  };
  for (const Case& c : cases) {
    const tree::Event* e = event(c.person, c.kind);
    // Stops the test at a missing event, since the next line follows the pointer. A burial without
    // a DATE line still has an event, with the state Missing and an empty text.
    ASSERT_NE(e, nullptr) << c.written;
    const tree::Date& d = e->date;
    EXPECT_EQ(text(d.text), c.written);
    EXPECT_EQ(d.state, c.state) << c.written;
    EXPECT_EQ(d.day, c.day) << c.written;
    EXPECT_EQ(d.month, c.month) << c.written;
    EXPECT_EQ(d.year, c.year) << c.written;
    EXPECT_EQ(d.laterYear, c.laterYear) << c.written;
    EXPECT_EQ(d.qualifier, c.qualifier) << c.written;
    EXPECT_EQ(d.calendar, c.calendar) << c.written;
  }
  // Of a double year the later one counts for ages: 1712/13 gives 1713, though year stays 1712.
  EXPECT_EQ(event(0, EventKind::Birth)->date.yearForAges(), 1713);
  EXPECT_EQ(event(2, EventKind::Death), nullptr);
}

// Anna has two births, the undated one in Kraków and the dated one in Warszawa. The place has to
// come from the same birth as the date, so a mix of the two would fail here.
TEST_F(FamilyFile, KeepsPlacesWhole) {
  EXPECT_EQ(text(event(0, EventKind::Birth)->place), "北京");
  EXPECT_EQ(text(event(1, EventKind::Birth)->place),
            "Popowo, Tłuchowo, lipnowski, kujawsko-pomorskie, Polska");
  EXPECT_EQ(text(event(3, EventKind::Birth)->place), "Warszawa");
  const tree::Event* marriage = t().marriage(t().families[0]);
  ASSERT_NE(marriage, nullptr);
  EXPECT_EQ(text(marriage->place), "Gdańsk, pomorskie, Polska");
  EXPECT_EQ(text(marriage->date.text), "1 JUN 1740");
}

// A burial is enough to count as dead: Anna (3) and Maria (5) have BURI and no DEAT. Lech (1) has
// "DEAT Y" with no date, and Jan (4) a death whose date cannot be read.
TEST_F(FamilyFile, MarksTheDeadWithOrWithoutADate) {
  const bool died[] = {false, true, false, true, true, true};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(person(i).died, died[i]) << i;
}

// F1 names I5, I9 and I5 again as children. I9 has no record and the second I5 is a repeat, so
// index 4 alone is left.
TEST_F(FamilyFile, LinksFamiliesAsTheFamilyRecordsSay) {
  const tree::Family& f1 = t().families[0];
  EXPECT_EQ(f1.husband, 0u);
  EXPECT_EQ(f1.wife, 3u);
  EXPECT_TRUE(f1.divorced);
  const std::vector<tree::Index> children(t().children(f1).begin(), t().children(f1).end());
  EXPECT_EQ(children, std::vector<tree::Index>{4});
  const tree::Family& f2 = t().families[1];
  EXPECT_EQ(f2.wife, kNone);
  // The value of DIV counts, not just the line: F1 says Y, F2 says N.
  EXPECT_FALSE(f2.divorced);
  // The first marriage date that is a day of its calendar.
  EXPECT_EQ(text(t().marriage(f2)->date.text), "1 MAY 1970");

  // Copied into a vector so that the whole list, its order included, can be compared and printed
  // by EXPECT_EQ.
  auto own = [&](size_t i) {
    auto s = t().ownFamilies(person(i));
    return std::vector<tree::Index>(s.begin(), s.end());
  };
  auto parents = [&](size_t i) {
    auto s = t().parentFamilies(person(i));
    return std::vector<tree::Index>(s.begin(), s.end());
  };
  EXPECT_EQ(own(0), std::vector<tree::Index>{0});
  EXPECT_EQ(own(1), std::vector<tree::Index>{});   // F1 does not answer his FAMS
  EXPECT_EQ(own(2), std::vector<tree::Index>{1});  // named by F2 alone
  EXPECT_EQ(parents(4), std::vector<tree::Index>{0});
  // Maria has no FAMC line; the CHIL line of F2 alone makes the link.
  EXPECT_EQ(parents(5), std::vector<tree::Index>{1});
}

// The one OneSidedLink is Lech's FAMS, which F1 does not answer. The opposite case is no issue: F2
// names Lorenzo and Maria, neither of whom names F2, and both links are kept without a report.
TEST_F(FamilyFile, ReportsWhatItLeftOutWithItsLine) {
  const tree::TreeIssues& issues = file_.issues;
  EXPECT_EQ(issues.count(TreeIssue::ImpossibleDate), 3);
  EXPECT_EQ(issues.count(TreeIssue::UnreadableDate), 1);
  EXPECT_EQ(issues.count(TreeIssue::UnknownLink), 1);
  EXPECT_EQ(issues.count(TreeIssue::OneSidedLink), 1);
  EXPECT_EQ(issues.count(TreeIssue::ChildTwiceInFamily), 1);
  std::vector<std::pair<int64_t, std::string>> impossible;
  // Only the impossible dates are picked out, and the whole list is compared, so they must come in
  // file order. The one at 68 is reported although the second marriage of F2 has a good date and
  // is the one used.
  for (const tree::TreeIssueDetail& d : issues.details()) {
    if (d.issue == TreeIssue::ImpossibleDate) impossible.emplace_back(d.line, d.text);
  }
  const std::vector<std::pair<int64_t, std::string>> expected = {
      {25, "date \"30 FEB 1950\" is not a day of its calendar"},
      {45, "date \"29 FEB 1900\" is not a day of its calendar"},
      {68, "date \"31 APR 1970\" is not a day of its calendar"},
  };
  EXPECT_EQ(impossible, expected);
  EXPECT_TRUE(file_.notes.empty());
}

// The refused texts are an empty one, one with no level number, a HEAD at level 1 instead of 0,
// and a UTF-16 mark followed by a lone byte, which is half a character. The message begins with
// the name the caller passed in.
TEST(GedcomTree, RefusesAFileThatIsNotGedcom) {
  for (const char* text : {"", "hello\n", "1 HEAD\n",
                           "\xFF\xFE"
                           "x"}) {
    StatusOr<GedcomTree> result = readGedcomTree(text, "x.txt");
    ASSERT_FALSE(result.isOk()) << text;
    EXPECT_EQ(result.status().message(), "x.txt is not a GEDCOM file.");
  }
}

// The character sets the conversion reads are read here too, into UTF-8.
TEST(GedcomTree, DecodesTheFilesCharacterSet) {
  struct Case {
    std::string bytes;
    const char* surname;
  };
  // Ends in the middle of the surname, so that the ANSEL case can go on with its own bytes for the
  // letters that follow.
  const std::string body = "0 @I1@ INDI\r\n1 NAME Lech /Wa";
  // Some literals are split after a hex escape because the next character is itself a hex digit:
  // in "\xF1" before "esa", an unsplit literal would take the "e" into the escape. The same holds
  // for "\xBF" before "0 HEAD". That last case has no CHAR line, so its byte order mark is all
  // that tells the character set.
  const Case cases[] = {
      {"0 HEAD\r\n1 CHAR ANSEL\r\n" + body +
           "\xB1\xF1"
           "esa/\r\n0 TRLR\r\n",
       "Wałęsa"},
      {"0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME Jos\xE9 /Mu\xF1oz/\r\n0 TRLR\r\n", "Muñoz"},
      {"0 HEAD\r\n1 CHAR IBMPC\r\n0 @I1@ INDI\r\n1 NAME J /M\x81ller/\r\n0 TRLR\r\n", "Müller"},
      {"\xEF\xBB\xBF"
       "0 HEAD\n0 @I1@ INDI\n1 NAME J /Wałęsa/\n0 TRLR\n",
       "Wałęsa"},
  };
  for (const Case& c : cases) {
    const GedcomTree file = read(c.bytes);
    ASSERT_EQ(file.tree.individuals.size(), 1u);
    const std::string_view surname = file.tree.text(file.tree.individuals[0].name.surname);
    // ANSEL's marks come before their letter and after it in Unicode.
    if (std::string_view(c.surname) == "Wałęsa" && c.bytes.find("ANSEL") != std::string::npos) {
      // The letter and its mark stay two characters and are not joined into a single "ę". The byte
      // 0xF1 before "e" becomes "\xCC\xA8" after it, so the result differs byte for byte from the
      // surname in the table.
      EXPECT_EQ(surname, "Wałe\xCC\xA8sa");
    } else {
      EXPECT_EQ(surname, c.surname);
    }
  }
  // UTF-16 with its byte order mark.
  std::string utf16 = "\xFF\xFE";
  // Each ASCII character becomes its own byte and then a zero byte, the low byte first, as the
  // mark FF FE announces: "0" is written as 30 00. The text is passed on as a std::string, whose
  // length is kept, so the zero bytes do not end it.
  for (char c : std::string("0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  const GedcomTree file = read(utf16);
  ASSERT_EQ(file.tree.individuals.size(), 1u);
  EXPECT_EQ(file.tree.text(file.tree.individuals[0].name.surname), "B");
}

// A file larger than PAF could hold: 50000 individuals, each family a
// couple of one generation and two children of the next.
std::string generatedFile(int people) {
  std::ostringstream out;
  out << "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= people; ++i) {
    out << "0 @I" << i << "@ INDI\n1 NAME Given" << i << " /Surname" << i % 97 << "/\n";
    out << "1 BIRT\n2 DATE " << 1 + i % 28 << " MAR " << 1800 + i % 200 << "\n";
    // Only the husband names his family: I1 gives F1, and I5 gives (5 + 3) / 4 = F2. The wife and
    // children are linked by the family record alone.
    if (i % 4 == 1) out << "1 FAMS @F" << (i + 3) / 4 << "@\n";
  }
  // A family is written only when all four of its members exist, F1 having I1 to I4 and F2 I5 to
  // I8. Pass a multiple of 4 for people, as the callers do; with 5, the FAMS of I5 would name a
  // family that has no record.
  for (int f = 1; 4 * f <= people; ++f) {
    out << "0 @F" << f << "@ FAM\n1 HUSB @I" << 4 * f - 3 << "@\n1 WIFE @I" << 4 * f - 2
        << "@\n1 CHIL @I" << 4 * f - 1 << "@\n1 CHIL @I" << 4 * f << "@\n";
  }
  out << "0 TRLR\n";
  return out.str();
}

// The last family is F12500, whose husband is I49997 (4 * 12500 - 3), hence index 49996. The last
// person, I50000, is its second child, so the links are checked at the very end of the file, where
// a limit on counts would show first.
TEST(GedcomTree, DropsNobodyPastPafsLimits) {
  const GedcomTree file = read(generatedFile(50000));
  const tree::Tree& t = file.tree;
  ASSERT_EQ(t.individuals.size(), 50000u);
  ASSERT_EQ(t.families.size(), 12500u);
  const tree::Individual& last = t.individuals.back();
  EXPECT_EQ(t.text(last.name.given), "Given50000");
  EXPECT_EQ(t.event(last, EventKind::Birth)->date.year, 1800 + 50000 % 200);
  const tree::Family& lastFamily = t.families.back();
  EXPECT_EQ(lastFamily.husband, 49996u);
  EXPECT_EQ(t.children(lastFamily).size(), 2u);
  EXPECT_EQ(t.ownFamilies(t.individuals[49996]).size(), 1u);
  EXPECT_EQ(t.ownFamilies(t.individuals[49997]).size(), 1u);  // by WIFE alone
  EXPECT_EQ(t.parentFamilies(last).size(), 1u);
  // The wives and children, who do not name their family, must not be counted as one-sided links.
  for (TreeIssue issue : {TreeIssue::UnknownLink, TreeIssue::OneSidedLink, TreeIssue::LongValue}) {
    EXPECT_EQ(file.issues.count(issue), 0);
  }
}

std::string withLineEnds(const std::string& text, std::string_view end) {
  std::string out;
  // Both branches return a reference to the string, which lets the conditional stand as a
  // statement. The text given must use plain LF, as a CR already there would be kept beside the
  // new line end.
  for (char c : text) c == '\n' ? out.append(end) : out.append(1, c);
  return out;
}

// CR, LF and CR LF all end a line; a file of CR line ends is as large a
// file as any (read in one pass, not once for every line).
TEST(GedcomTree, ReadsEveryKindOfLineEnd) {
  // The LF reading is the measure for the others. Equal texts and links show that no stray CR
  // stays in a value and that no line end is taken for an extra record.
  const std::string text = generatedFile(40000);
  const GedcomTree lf = read(text);
  for (std::string_view end : {"\r", "\r\n", "\n\r"}) {
    const GedcomTree other = read(withLineEnds(text, end));
    EXPECT_EQ(other.tree.texts, lf.tree.texts);
    EXPECT_EQ(other.tree.individuals.size(), 40000u);
    EXPECT_EQ(other.tree.links, lf.tree.links);
  }
}

TEST(GedcomTree, ReadsAMappedFileAsTheSameBytes) {
  kelvor::testing::TempDir dir;
  const std::string path = dir.path() + "family.ged";
  const std::string bytes = generatedFile(2000);
  kelvor::testing::writeText(path, bytes);
  // The reading from memory has no pages to let go, so it is what each mapped reading is held
  // against.
  const GedcomTree inMemory = read(bytes);
  // Pages let go every few lines never take a value not yet kept with them.
  for (size_t step : {kTreeReleaseStep, size_t{1}, size_t{4096}, size_t{10000}}) {
    StatusOr<GedcomTree> mapped = readGedcomTreeFile(path, step);
    ASSERT_TRUE(mapped.isOk()) << mapped.status().message();
    EXPECT_EQ(mapped.value().tree.texts, inMemory.tree.texts);
    EXPECT_EQ(mapped.value().tree.links, inMemory.tree.links);
    EXPECT_EQ(mapped.value().tree.individuals.size(), 2000u);
  }
  // The path of a directory and that of a file that does not exist both come back as a failed
  // result.
  EXPECT_FALSE(readGedcomTreeFile(dir.path()).isOk());
  EXPECT_FALSE(readGedcomTreeFile(dir.path() + "missing.ged").isOk());
}

// A refusal with a reason, or a sound tree.
void readDamaged(std::string_view text) {
  StatusOr<GedcomTree> result = readGedcomTree(text, "damaged.ged");
  if (!result.isOk()) {
    EXPECT_EQ(result.status().message(), "damaged.ged is not a GEDCOM file.");
    return;
  }
  EXPECT_TRUE(tree::checkTree(result.value().tree).isOk());
}

// Damage of every kind gives a sound tree, whatever is left of it.
TEST(GedcomTree, DamageNeverBreaksTheTree) {
  const std::string family = kFamilyFile;
  // The first cut, 7, is the length of "0 HEAD\n", so the header line is whole in each piece. The
  // cuts count bytes, so a piece can end inside a tag, a link or a letter of several bytes.
  for (size_t cut = 7; cut <= family.size(); cut += 3) readDamaged(family.substr(0, cut));

  // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
  std::mt19937 random(12);
  for (int round = 0; round < 200; ++round) {
    std::string junk = "0 HEAD\n";
    const size_t length = random() % 2000;
    for (size_t i = 0; i < length; ++i) junk += static_cast<char>(random() % 256);
    readDamaged(junk);
    std::string mutated = family;
    // Ten bytes, or fewer if a position comes up twice, are replaced by the low byte of a random
    // number. The header can be hit too, which is one way a refusal comes about.
    for (int k = 0; k < 10; ++k) mutated[random() % mutated.size()] = static_cast<char>(random());
    readDamaged(mutated);
  }

  // I1 is husband, wife and child of the same family, a CHIL line names a family instead of a
  // person, and both identifiers are used twice. The text also has a NUL byte inside a name and a
  // jump from level 1 to level 5.
  const char cycles[] =
      "0 HEAD\n0 @I1@ INDI\n1 FAMC @F1@\n1 FAMS @F1@\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I1@\n1 CHIL @I1@\n1 CHIL @F1@\n"
      "0 @I1@ INDI\n0 @F1@ FAM\n1 HUSB @I1@\n"
      "5 DATE deep\n1 NAME A\0B /C\n2 CONC D/\n0 TRLR\n";
  // The length is given because the text holds a NUL, at which a plain C string would end; the 1
  // taken off is the terminator the compiler adds.
  const GedcomTree file = read(std::string_view(cycles, sizeof cycles - 1));
  // A record with a repeated identifier is reported but still kept as a record of its own, which
  // gives two of each kind.
  EXPECT_EQ(file.tree.individuals.size(), 2u);
  EXPECT_EQ(file.tree.families.size(), 2u);
  // I1 is already the husband, so naming the same person as wife leaves that place empty.
  EXPECT_EQ(file.tree.families[0].wife, kNone);
  // The HUSB lines of both F1 records lead to the first I1. The two are the two family records,
  // not the FAMS line written twice.
  EXPECT_EQ(file.tree.ownFamilies(file.tree.individuals[0]).size(), 2u);
  EXPECT_EQ(file.issues.count(TreeIssue::DuplicateIdentifier), 2);
  EXPECT_EQ(file.issues.count(TreeIssue::NulByte), 1);
  EXPECT_EQ(file.issues.count(TreeIssue::LevelJump), 1);

  // A single value of 3 MB, 3 << 20 = 3145728 bytes. It is cut to kMostTreeValueBytes and reported
  // once. With no slashes in it, the whole name counts as given.
  std::string huge = "0 HEAD\n0 @I1@ INDI\n1 NAME " + std::string(3 << 20, 'x') + "\n0 TRLR\n";
  const GedcomTree big = read(huge);
  EXPECT_EQ(big.tree.text(big.tree.individuals[0].name.given).size(), kMostTreeValueBytes);
  EXPECT_EQ(big.issues.count(TreeIssue::LongValue), 1);
  ASSERT_FALSE(big.issues.details().empty());
  // The report must not carry the long value along with it.
  EXPECT_LT(big.issues.details().back().text.size(), 100u);
}

// The births a plain look at the file finds: individuals with a BIRT line
// that has a DATE line under it.
int datedBirths(const std::string& text) {
  std::istringstream in(text);
  int count = 0;
  bool inBirth = false;
  bool counted = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("0 ", 0) == 0) counted = false;
    // For an empty line, line[0] is the string's terminating zero, so the test is false and
    // inBirth stays as it was.
    if (line[0] == '0' || line[0] == '1')
      inBirth = line == "1 BIRT" || line.rfind("1 BIRT ", 0) == 0;
    if (inBirth && !counted && line.rfind("2 DATE ", 0) == 0) {
      ++count;
      counted = true;
    }
  }
  return count;
}

TEST(GedcomTree, ReadsTheRoyalTreeWhole) {
  KELVOR_REQUIRE_SHARED_FILE(kRoyal);
  StatusOr<GedcomTree> result = readGedcomTreeFile(kRoyal);
  ASSERT_TRUE(result.isOk()) << result.status().message();
  const tree::Tree& t = result.value().tree;
  EXPECT_TRUE(tree::checkTree(t).isOk());
  EXPECT_EQ(t.individuals.size(), 3010u);
  EXPECT_EQ(t.families.size(), 1422u);
  const std::string text = kelvor::testing::readText(kRoyal);
  int dated = 0;
  for (const tree::Individual& p : t.individuals) {
    const tree::Event* birth = t.event(p, EventKind::Birth);
    // Impossible and unreadable dates count as dated, since datedBirths looks only for a DATE line
    // and does not judge what it says.
    if (birth != nullptr && birth->date.state != DateState::Missing) ++dated;
  }
  EXPECT_EQ(dated, datedBirths(text));
  // Keeps the comparison above from passing with nothing found on either side.
  EXPECT_GT(dated, 1000);
  EXPECT_TRUE(isValidUtf8(t.texts));
  EXPECT_EQ(result.value().issues.count(TreeIssue::UnknownLink), 0);
}

}  // namespace
}  // namespace kelvor::gedcom
