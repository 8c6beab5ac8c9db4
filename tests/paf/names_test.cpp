/*
 * Checks how name texts are read from the name file, how they are put together into given-first
 * and surname-first forms, and how the file's search tree is walked to find a text. For the
 * file-based tests, the texts go through the writer into byte images held in memory, which a test
 * may patch or cut before a PafFixture puts them in a directory where a NameFile opens them.
 * Damage therefore has to be done before the fixture is built. Expected record numbers come from
 * the fixture's nameLink or the writer's nameRecordOf, so a test need not know where the writer
 * placed a text. The tests of linked names at the end use no files: they give a NameFile a list of
 * texts in memory and check the length and column limits of the forms.
 */
#include "paf/names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pafwrite/paf_writer.h"
#include "platform/cp437.h"
#include "support/paf_fixture.h"

namespace kelvor {
namespace {

using pafwriter::PafDatabase;
using pafwriter::PafFiles;
using testing::PafFixture;

// A text that fills the whole 17-byte field, so NAME2.DAT holds it without
// a terminating zero byte.
const std::string kFullLengthName = "Wintercombe-Haley";
// A stored text of blanks only: its link is not 0 but its text is empty.
const std::string kBlankText = "   ";

// Builds the byte images of a database that holds nothing but these names. The result is returned
// by value, so each caller may patch its own copy. An empty list is allowed and gives a name file
// without records.
PafFiles namesDatabase(const std::vector<std::string>& texts) {
  PafDatabase db;
  for (const std::string& t : texts) db.addName(t);
  return db.build();
}

// The only texts the NameForms tests can use: fields() turns each part into a link by looking it
// up among the records made from this list. A new case with a new name needs that name added here
// first.
const std::vector<std::string> kFormTexts = {
    "John",     "Henry",          "Charles",       "Smith", "Jr",        "Mary", "Ann",
    "Lee",      "Jones",          "van Dyke",      "Piet",  "M\x81ller", "Anna", "Dr",
    kBlankText, "\x86ngstr\x94m", kFullLengthName,
};

// ---------------------------------------------------------------- joinWords

TEST(JoinWords, LeavesOutEmptyParts) {
  // One blank goes between two parts only when both have text. A comma counts as text like any
  // other, so "," and "John" give ", John", which is how a surname-first form without a surname
  // begins.
  struct Case {
    const char* first;
    const char* second;
    const char* joined;
  };
  const Case cases[] = {
      {"", "", ""},         {",", "John", ", John"},         {"John", "", "John"},
      {"", "John", "John"}, {"John", "Henry", "John Henry"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(joinWords(c.first, c.second), c.joined)
        << "'" << c.first << "' + '" << c.second << "'";
  }
}

// ------------------------------------------------------------- readNameText

TEST(ReadNameText, RemovesTrailingBlanksAndKeepsLeadingOnes) {
  // Trailing blanks go and leading ones stay, so "  Lead  " comes back as the six characters "
  // Lead". The link is asked for with the text as it was added, blanks included.
  PafFixture fx(namesDatabase({"  Lead  ", "Smith"}));
  NameFile names(fx.directory());
  EXPECT_EQ(readNameText(names, fx.nameLink("  Lead  ")), "  Lead");
  EXPECT_EQ(readNameText(names, fx.nameLink("Smith")), "Smith");
}

// A link is valid from 1 up to the count in the header, whatever the file's size. With a count of
// 3, link 3 is the last that gives a text and link 4 the first that does not, although its record
// is there to be read. 65535 is the largest value a 16-bit link field can hold.
TEST(ReadNameText, LinksOutsideTheRecordCountGiveTheEmptyText) {
  PafFiles files = namesDatabase({"Adams", "Baker", "Clark", "Dunne", "Evans"});
  // The header claims three records; records 4 and 5 lie in the file but
  // beyond the count.
  pafwriter::patchHeader(files.name, 3, 0);
  PafFixture fx(files);
  NameFile names(fx.directory());
  ASSERT_EQ(names.recordCount(), 3);
  EXPECT_EQ(readNameText(names, 0), "");  // slot 0 holds the header digits, not a name
  EXPECT_EQ(readNameText(names, -1), "");
  EXPECT_EQ(readNameText(names, 4), "");
  EXPECT_EQ(readNameText(names, 65535), "");
  EXPECT_FALSE(readNameText(names, 3).empty());
}

TEST(ReadNameText, FullLengthTextIsCutAtSeventeenCharacters) {
  PafFiles files = namesDatabase({kFullLengthName, "Abbot", "Zeal"});
  // A record starts with the two bytes of smallerLink, then come 17 bytes of text, so greaterLink
  // stands at 2 + 17 = 19, right behind the text. With 0x4141 there, a reader that went on to the
  // next zero byte would return "Wintercombe-HaleyAA".
  const int record = files.nameRecordOf.at(kFullLengthName);
  // Printable bytes in greaterLink show a reading that runs on.
  pafwriter::patchUint16(files.name, pafwriter::nameOffset(record) + 19, 0x4141);
  PafFixture fx(files);
  NameFile names(fx.directory());
  EXPECT_EQ(readNameText(names, record), kFullLengthName);
}

TEST(ReadNameText, TruncatedFileGivesThePartThatIsThere) {
  PafFiles files = namesDatabase({"Adams", "Baker", "Clark"});
  // The three texts have five letters each, so whichever of them the writer put in record 3, its
  // whole text survives the cut and the expected size is 5. The 2 in the new file size leaves room
  // for the smallerLink before the text.
  const int last = 3;
  // Cut the last record after 5 of its text bytes.
  files.name.resize(pafwriter::nameOffset(last) + 2 + 5);
  pafwriter::patchHeader(files.name, 6, 0);  // the count claims more than the file holds
  PafFixture fx(files);
  NameFile names(fx.directory());
  std::string lastText = readNameText(names, last);
  EXPECT_EQ(lastText.size(), 5u);
  // Record 5 passes the check against the count of 6 but lies past the end of the file. It reads
  // as an empty text with both links 0, so a tree walk that gets there finds no further record to
  // go to.
  EXPECT_EQ(readNameText(names, 5), "");
  EXPECT_EQ(names.record(5).smallerLink, 0);
  EXPECT_EQ(names.record(5).greaterLink, 0);
}

// Four bytes are too few for a header. The file still counts as open, but its record count is 0,
// so link 1 is already outside the range. isOpen() alone does not tell that there are names to
// read.
TEST(ReadNameText, FileShorterThanTheHeaderHasNoNames) {
  PafFiles files = namesDatabase({"Adams"});
  files.name.resize(4);
  PafFixture fx(files);
  NameFile names(fx.directory());
  EXPECT_TRUE(names.isOpen());
  EXPECT_EQ(names.recordCount(), 0);
  EXPECT_EQ(readNameText(names, 1), "");
}

// The overload that takes a directory gives the same text as one that takes an open NameFile. A
// directory without a name file is no error for either: both return the empty text.
TEST(ReadNameText, DirectoryFormOpensTheFileForOneLookup) {
  PafFixture fx(namesDatabase({"Adams"}));
  EXPECT_EQ(readNameText(fx.directory(), fx.nameLink("Adams")), "Adams");
  testing::TempDir empty;
  EXPECT_EQ(readNameText(empty.path(), 1), "");
  NameFile missing(empty.path());
  EXPECT_FALSE(missing.isOpen());
  EXPECT_EQ(readNameText(missing, 1), "");
}

// -------------------------------------------------------------- name forms

// The texts of a person's name fields; "" is no link.
struct Parts {
  // The defaults let a case name only the leading parts it needs. A part left out ends up as link
  // 0, the same as an empty string.
  const char* given1 = "";
  const char* given2 = "";
  const char* given3 = "";
  const char* surname = "";
  const char* title = "";
  const char* married = "";
};

// Opens one name file holding kFormTexts for each test, and turns the readable Parts of a case
// into the links that the formatting functions take.
class NameForms : public ::testing::Test {
 protected:
  NameForms() : fx_(namesDatabase(kFormTexts)), names_(fx_.directory()) {}

  // The ID field has exactly ten bytes and no terminator, so the text is padded with blanks before
  // the copy: "X-9" is stored with seven blanks after it, and no ID as ten blanks. An ID longer
  // than ten characters would be cut.
  NameFields fields(const Parts& p, int32_t rin = 0, const std::string& id = "") const {
    NameFields f;
    f.rin = rin;
    f.given1Link = fx_.nameLink(p.given1);
    f.given2Link = fx_.nameLink(p.given2);
    f.given3Link = fx_.nameLink(p.given3);
    f.surnameLink = fx_.nameLink(p.surname);
    f.titleLink = fx_.nameLink(p.title);
    f.marriedSurnameLink = fx_.nameLink(p.married);
    std::string stored = id;
    stored.resize(10, ' ');
    std::copy(stored.begin(), stored.end(), f.idNumber.begin());
    return f;
  }

  // fx_ must stay declared before names_: members are initialised in this order, and names_ opens
  // the file in the directory that fx_ provides. They are destroyed in reverse, so the NameFile
  // goes first.
  PafFixture fx_;
  NameFile names_;
};

// All parts but the married surname are filled, so each of the eight shortening steps yields a
// different text.
const Parts kJohn = {"John", "Henry", "Charles", "Smith", "Jr", ""};

// After the title goes, the third, second and first given names become initials in turn; then the
// initials are dropped in the same order until the surname stands alone. Each form is tested at
// the widest and the narrowest width that selects it. "John Henry C SMITH" has 18 characters, so
// it is chosen from 23, one less than the 24 of the form before, down to 18.
TEST_F(NameForms, GivenFirstShortensStepByStep) {
  struct Case {
    int width;
    const char* name;
  };
  const Case cases[] = {
      {27, "John Henry Charles SMITH Jr"},  // form 1 fits exactly
      {26, "John Henry Charles SMITH"},     // 2: the title goes first
      {24, "John Henry Charles SMITH"},
      {23, "John Henry C SMITH"},  // 3
      {20, "John Henry C SMITH"},
      {18, "John Henry C SMITH"},
      {17, "John H C SMITH"},  // 4
      {14, "John H C SMITH"},
      {13, "J H C SMITH"},  // 5
      {11, "J H C SMITH"},
      {10, "J H SMITH"},  // 6
      {9, "J H SMITH"},
      {8, "J SMITH"},  // 7
      {7, "J SMITH"},
      {6, "SMITH"},  // 8
      {5, "SMITH"},
      {3, "SMITH"},  // narrower than the surname: not cut
      {0, "SMITH"},
      {-4, "SMITH"},
  };
  for (const Case& c : cases) {
    // The width is passed as a signed 16-bit number, so a negative one reaches the function as it
    // is. It then acts like any width too small for the surname.
    EXPECT_EQ(formatGivenFirst(names_, fields(kJohn), static_cast<int16_t>(c.width),
                               IdentifierOption::None, false),
              c.name)
        << "width " << c.width;
  }
}

TEST_F(NameForms, GivenFirstCases) {
  // The RIN prefix is the number set right in five columns and a blank; a longer number pushes the
  // name along instead of being cut. The ID prefix is the ten stored bytes and a blank, so a blank
  // ID still takes eleven columns. In the shortened married case, "M A (SMITH) JONES" would need
  // 17 columns, so at width 15 only "M (SMITH) JONES", exactly 15, is left.
  struct Case {
    const char* label;
    Parts parts;
    int width;
    bool marriedNames;
    IdentifierOption identifier;
    int32_t rin;
    const char* id;
    const char* expected;
  };
  using enum IdentifierOption;
  const Parts mary = {"Mary", "", "", "Smith", "", "Jones"};
  const Parts maryAnnLee = {"Mary", "Ann", "Lee", "Smith", "", "Jones"};
  // clang-format off
  const Case cases[] = {
      {"worked example", kJohn, 20, false, None, 42, "", "John Henry C SMITH"},
      {"RIN prefix", kJohn, 20, false, RinMrin, 42, "", "   42 John Henry C SMITH"},
      {"five-digit RIN", kJohn, 20, false, RinMrin, 32767, "", "32767 John Henry C SMITH"},
      {"ID prefix as stored", kJohn, 20, false, IdNumber, 42, "  X-9", "  X-9      John Henry C SMITH"},
      {"blank ID", kJohn, 20, false, IdNumber, 42, "", "           John Henry C SMITH"},
      {"married name on", mary, 40, true, None, 0, "", "Mary (SMITH) JONES"},
      {"married name off", mary, 40, false, None, 0, "", "Mary SMITH"},
      {"married, own surname empty", {"", "", "", "", "", "Jones"}, 40, true, None, 0, "", "() JONES"},
      {"married surname text empty", {"Mary", "", "", "Smith", "", kBlankText.c_str()}, 40, true, None, 0, "", "Mary SMITH"},
      {"married name shortened", maryAnnLee, 15, true, None, 0, "", "M (SMITH) JONES"},
      {"married part not cut", maryAnnLee, 5, true, None, 0, "", "(SMITH) JONES"},
      {"no names", {}, 20, false, None, 7, "", ""},
      {"no names, RIN prefix alone", {}, 20, false, RinMrin, 7, "", "    7 "},
      {"missing middle name", {"John", "", "Charles", "Smith", "", ""}, 9, false, None, 0, "", "J C SMITH"},
      {"accented capitals", {"Anna", "", "", "M\x81ller", "", ""}, 40, false, None, 0, "", "Anna M\x9ALLER"},
      {"accented married name", {"Anna", "", "", "M\x81ller", "", "\x86ngstr\x94m"}, 40, true, None, 0, "", "Anna (M\x9ALLER) \x8FNGSTR\x99M"},
      {"lower-case surname", {"Piet", "", "", "van Dyke", "", ""}, 40, false, None, 0, "", "Piet VAN DYKE"},
      // The width limits the name, not the prefix before it.
      {"prefix, name fills the width", kJohn, 27, false, RinMrin, 42, "", "   42 John Henry Charles SMITH Jr"},
      {"prefix, name a byte longer", kJohn, 26, false, RinMrin, 42, "", "   42 John Henry Charles SMITH"},
      {"ID prefix, name fills the width", kJohn, 27, false, IdNumber, 42, "X-9", "X-9        John Henry Charles SMITH Jr"},
      {"RIN wider than its column", kJohn, 10, false, RinMrin, 123456, "", "123456 J H SMITH"},
      {"negative RIN", kJohn, 10, false, RinMrin, -7, "", "   -7 J H SMITH"},
      // Capitals are kept beside the text: the same record stays as it is
      // where it is a given name or a title.
      {"one record as given name and surname", {"Lee", "", "", "Lee", "", ""}, 40, false, None, 0, "", "Lee LEE"},
      {"surname record as married surname", {"Mary", "", "", "Jones", "", "Jones"}, 40, true, None, 0, "", "Mary (JONES) JONES"},
      {"accented title not in capitals", {"Anna", "", "", "M\x81ller", "\x86ngstr\x94m", ""}, 40, false, None, 0, "", "Anna M\x9ALLER \x86ngstr\x94m"},
      {"accented surname as title", {"Anna", "", "", "\x86ngstr\x94m", "\x86ngstr\x94m", ""}, 40, false, None, 0, "", "Anna \x8FNGSTR\x99M \x86ngstr\x94m"},
      {"full-length texts, widest form", {kFullLengthName.c_str(), kFullLengthName.c_str(), kFullLengthName.c_str(), kFullLengthName.c_str(), kFullLengthName.c_str(), kFullLengthName.c_str()}, 200, true, RinMrin, -2147483647 - 1, "", "-2147483648 Wintercombe-Haley Wintercombe-Haley Wintercombe-Haley (WINTERCOMBE-HALEY) WINTERCOMBE-HALEY Wintercombe-Haley"},
      {"given names only", {"John", "Henry", "", "", "", ""}, 40, false, None, 0, "", "John Henry"},
      {"title only", {"", "", "", "", "Dr", ""}, 40, false, None, 0, "", "Dr"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(formatGivenFirst(names_, fields(c.parts, c.rin, c.id), static_cast<int16_t>(c.width),
                               c.identifier, c.marriedNames),
              c.expected)
        << c.label;
  }
}

TEST_F(NameForms, SurnameFirstCases) {
  // This form has no width and no switch for married names: a married surname link puts that
  // surname in front and the own one in parentheses. Unlike the given-first form, it goes by the
  // link and not by the text: a married surname of blanks gives ", Mary (SMITH)" here, but "Mary
  // SMITH" there. The comma is kept even when nothing stands before or after it, and no blank
  // follows it at the end.
  struct Case {
    const char* label;
    Parts parts;
    const char* expected;
  };
  const Case cases[] = {
      {"given names and title", {"John", "Henry", "", "Smith", "Jr", ""}, "SMITH, John Henry Jr"},
      {"three given names", kJohn, "SMITH, John Henry Charles Jr"},
      {"married woman", {"Mary", "Ann", "", "Smith", "", "Jones"}, "JONES, Mary Ann (SMITH)"},
      {"married surname text empty",
       {"Mary", "", "", "Smith", "", kBlankText.c_str()},
       ", Mary (SMITH)"},
      {"married, own surname empty", {"Mary", "", "", "", "", "Jones"}, "JONES, Mary ()"},
      {"no given names", {"", "", "", "Smith", "", ""}, "SMITH,"},
      {"title only", {"", "", "", "Smith", "Dr", ""}, "SMITH, Dr"},
      {"nothing at all", {}, ","},
      {"lower-case surname", {"Piet", "", "", "van Dyke", "", ""}, "VAN DYKE, Piet"},
      {"accented capitals",
       {"Anna", "", "", "M\x81ller", "", "\x86ngstr\x94m"},
       "\x8FNGSTR\x99M, Anna (M\x9ALLER)"},
      {"one record as surname and given name",
       {"Lee", "Lee", "", "Lee", "Lee", ""},
       "LEE, Lee Lee Lee"},
      {"accented title as stored",
       {"Anna", "", "", "\x86ngstr\x94m", "\x86ngstr\x94m", ""},
       "\x8FNGSTR\x99M, Anna \x86ngstr\x94m"},
      {"full-length texts",
       {kFullLengthName.c_str(), kFullLengthName.c_str(), kFullLengthName.c_str(),
        kFullLengthName.c_str(), kFullLengthName.c_str(), kFullLengthName.c_str()},
       "WINTERCOMBE-HALEY, Wintercombe-Haley Wintercombe-Haley Wintercombe-Haley Wintercombe-Haley "
       "(WINTERCOMBE-HALEY)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatSurnameFirst(names_, fields(c.parts)), c.expected) << c.label;
  }
}

// The spouses of a pass are formatted one after another into one buffer:
// what stands in it already (trailing blanks included) must stay as it is.
TEST_F(NameForms, AppendedFormsLeaveWhatTheBufferHolds) {
  // The person without names and the one with only a surname are the cases where a form could end
  // in a blank that has to be trimmed. Trimming the whole buffer instead of the appended part
  // would eat into the starts made of blanks.
  const Parts people[] = {
      kJohn, {}, {"Mary", "Ann", "", "Smith", "", "Jones"}, {"", "", "", "Smith"}};
  const std::string before[] = {"", "x  ", std::string(40, ' '), "  "};
  for (const Parts& person : people) {
    for (const std::string& start : before) {
      std::string out = start;
      appendSurnameFirst(out, names_, fields(person));
      EXPECT_EQ(out, start + formatSurnameFirst(names_, fields(person))) << "[" << start << "]";
      out = start;
      // The width of 12 has to apply to the appended name alone. Measured from the start of the
      // buffer, the 40 blanks would use it up and the name would come out shorter than the one
      // formatGivenFirst returns.
      appendGivenFirst(out, names_, fields(person, 42), 12, IdentifierOption::RinMrin, true);
      EXPECT_EQ(out, start + formatGivenFirst(names_, fields(person, 42), 12,
                                              IdentifierOption::RinMrin, true))
          << "[" << start << "]";
    }
  }
}

// The five links all differ, so two fields swapped in the copy would show. The ID has blanks
// inside and a digit in its last byte, so a copy that stops at a blank or trims the field would
// fail. The married surname link comes out as 0.
TEST(NameFieldsOf, CopiesTheNameLinksOfARecord) {
  IndividualRecord r;
  r.surnameLink = 4;
  r.given1Link = 1;
  r.given2Link = 2;
  r.given3Link = 3;
  r.titleLink = 5;
  r.idNumber = {'A', 'B', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '9'};
  NameFields f = nameFieldsOf(17, r);
  EXPECT_EQ(f.rin, 17);
  EXPECT_EQ(f.surnameLink, 4);
  EXPECT_EQ(f.given1Link, 1);
  EXPECT_EQ(f.given2Link, 2);
  EXPECT_EQ(f.given3Link, 3);
  EXPECT_EQ(f.titleLink, 5);
  EXPECT_EQ(f.marriedSurnameLink, 0);
  EXPECT_EQ(f.idNumber, r.idNumber);
}

// ----------------------------------------------------------- findNameRecord

const std::vector<std::string> kTreeTexts = {
    "Adams",     "Baker",  "Clark",     "Dunne",         "Evans",   "Fenwick",  "Grey",  "Harlow",
    "Irving",    "Jessop", "Kettle",    "Lamb",          "Morrow",  "Nash",     "Oakes", "Price",
    "Quill",     "Rook",   "Shaw",      "Thorne",        "Upton",   "Vale",     "Wren",  "Yardley",
    "M\x81ller", "Oregon", "Salt Lake", kFullLengthName, "McBride", "MacBride",
};

// The record reached by always following one side from the root.
int outermostRecord(const PafFiles& files, bool greater) {
  // Record 1 is the root. Links are two bytes with the low one first, smallerLink at offset 0 and
  // greaterLink at 19, and 0 means there is no record on that side. The tree needs at least one
  // record and must be undamaged: on a cycle this loop would not end.
  int record = 1;
  for (;;) {
    size_t at = pafwriter::nameOffset(record) + (greater ? 19 : 0);
    int next = files.name[at] | (files.name[at + 1] << 8);
    if (next == 0) return record;
    record = next;
  }
}

// The texts differ by more than case, so the exact record number can be expected for each
// spelling. Only the letters A to Z change case here; an accented letter is searched for with the
// byte it is stored with.
TEST(FindNameRecord, FindsEveryTextWhateverItsCase) {
  PafFixture fx(namesDatabase(kTreeTexts));
  NameFile names(fx.directory());
  for (const std::string& text : kTreeTexts) {
    const int32_t record = fx.nameLink(text);
    EXPECT_EQ(findNameRecord(names, text), record) << text;
    EXPECT_EQ(findNameRecord(names, upperCaseAscii(text)), record) << text;
    std::string lower = text;
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    EXPECT_EQ(findNameRecord(names, lower), record) << lower;
  }
}

// Texts whose order in the tree (a-z in capitals only) differs from the
// order of their full capitals: e-acute (0x82) sorts before A-umlaut (0x8E),
// but its capital (0x90) after it.
const std::vector<std::string> kAccentedTexts = {
    "\x82mile",
    "\x8E"
    "bel",
    "\x84rger",
    "M\x81ller",
    "M\x9Aller",
    "\x86ngstr\x94m",
    "Nu\xA4"
    "ez",
    "Fran\x87ois",
    "\x91lfric",
    "Adams",
    "Zorn",
    "\x90tienne",
    "Bj\x94rk",
};

// Every text is found typed as stored, in full capitals with its accents,
// and in small letters: the walk keeps the order the file was written in.
TEST(FindNameRecord, FindsAccentedTextsTypedInCapitals) {
  PafFixture fx(namesDatabase(kAccentedTexts));
  NameFile names(fx.directory());
  for (const std::string& text : kAccentedTexts) {
    std::string small = text;
    for (char& c : small) c = static_cast<char>(cp437Small(static_cast<uint8_t>(c)));
    // The list holds both "M\x81ller" and "M\x9Aller", which are the same in full capitals, so
    // either record is a right answer. That is why the texts are compared in capitals and not the
    // record numbers.
    for (const std::string& typed : {text, upperCaseCp437(text), small}) {
      const int32_t found = findNameRecord(names, typed);
      ASSERT_NE(found, 0) << typed;
      EXPECT_EQ(upperCaseCp437(readNameText(names, found)), upperCaseCp437(text)) << typed;
    }
  }
  // The one record of a text is the one found, whichever case was typed.
  EXPECT_EQ(findNameRecord(names, "\x90MILE"), fx.nameLink("\x82mile"));
  // Each of these texts has no second record with the same capitals, so here the record number
  // itself can be checked.
  EXPECT_EQ(findNameRecord(names, "\x8FNGSTR\x99M"), fx.nameLink("\x86ngstr\x94m"));
  EXPECT_EQ(findNameRecord(names, "FRAN\x80OIS"), fx.nameLink("Fran\x87ois"));
  EXPECT_EQ(findNameRecord(names, "\x92LFRIC"), fx.nameLink("\x91lfric"));
  EXPECT_EQ(findNameRecord(names, "\x90TIENNE"), fx.nameLink("\x90tienne"));
  // Ignoring case does not mean ignoring accents: a plain U does not match the U-umlaut. The next
  // search has one letter more than the stored text and must not match either.
  EXPECT_EQ(findNameRecord(names, "MULLER"), 0);
  EXPECT_EQ(findNameRecord(names, "\x90MILES"), 0);
}

// "Aaron" and "Zz" sort before and after all the stored texts, so their walks run off the two ends
// of the tree. Blanks count on the searched side, so "Adams " is not "Adams". "Wintercombe-Haleys"
// has 18 characters, one more than the field holds, and must not match the record that equals its
// first 17.
TEST(FindNameRecord, MissingTextsAreNotFound) {
  PafFixture fx(namesDatabase(kTreeTexts));
  NameFile names(fx.directory());
  for (const char* text : {"", "Aaron", "Zz", "Smit", "Shawn", "Adams ", " Adams", "Mueller",
                           "Wintercombe-Haleys", "M\x9Allers", "MULLER"}) {
    EXPECT_EQ(findNameRecord(names, text), 0) << "'" << text << "'";
  }
}

// A missing file and a file with no records both give 0, so the walk must not take it for granted
// that there is a root record.
TEST(FindNameRecord, MissingOrEmptyNameFileFindsNothing) {
  testing::TempDir empty;
  NameFile missing(empty.path());
  EXPECT_EQ(findNameRecord(missing, "Adams"), 0);
  PafFixture fx(namesDatabase({}));
  NameFile none(fx.directory());
  EXPECT_EQ(none.recordCount(), 0);
  EXPECT_EQ(findNameRecord(none, "Adams"), 0);
}

TEST(FindNameRecord, RecordsBeyondTheCountAreNotFound) {
  PafFiles files = namesDatabase(kTreeTexts);
  const int count = static_cast<int>(kTreeTexts.size());
  // There are 30 texts, so the header now claims 27 and records 28 to 30 must not be found. The
  // other 27 are still expected, which holds only as long as none of them is reached through one
  // of the last three.
  pafwriter::patchHeader(files.name, count - 3, 0);
  PafFixture fx(files);
  NameFile names(fx.directory());
  for (const std::string& text : kTreeTexts) {
    const int record = fx.nameLink(text);
    EXPECT_EQ(findNameRecord(names, text), record <= count - 3 ? record : 0) << text;
  }
}

// The searched texts sort outside all stored ones, so "Zzz" takes the greater side at each step
// and "Aaa" the smaller one, and both come to the damaged link at the end of that side.
TEST(FindNameRecord, DamagedTreeEndsTheWalkAsNotFound) {
  const PafFiles good = namesDatabase(kTreeTexts);
  const int count = static_cast<int>(kTreeTexts.size());
  const int last = outermostRecord(good, true);
  const int first = outermostRecord(good, false);
  struct Case {
    const char* label;
    bool greater;  // damage the greatest record's greaterLink, else the smallest's smallerLink
    int link;
    int headerCount;
    const char* searched;
  };
  // Link count + 5 is 35. Under a count of 30 it is out of range; under 130 it passes that check,
  // but the file has no such record and an empty one is read. Searching for the empty text there
  // must still give 0, not 35. In the last case, a walk limited only by the record count would go
  // round the cycle some two thousand million times.
  const Case cases[] = {
      {"cycle back to the root", true, 1, count, "Zzz"},
      {"cycle on the smaller side", false, 1, count, "Aaa"},
      {"record linked to itself", true, last, count, "Zzz"},
      {"link past recordCount", true, count + 5, count, "Zzz"},
      {"link past the end of the file", true, count + 5, count + 100, "Zzz"},
      {"empty slot past the end of the file", false, count + 5, count + 100, ""},
      {"link with the top bit set", true, 0xFFFF, count, "Zzz"},
      {"cycle under a header claiming 2147483647 records", true, 1, 2147483647, "Zzz"},
  };
  for (const Case& c : cases) {
    PafFiles files = good;
    // The link overwritten was 0, as outermostRecord stops at the record that has none on that
    // side. No path to a stored text is changed, so "Oakes" can still be expected.
    const int record = c.greater ? last : first;
    pafwriter::patchUint16(files.name, pafwriter::nameOffset(record) + (c.greater ? 19 : 0),
                           static_cast<uint16_t>(c.link));
    pafwriter::patchHeader(files.name, c.headerCount, 0);
    PafFixture fx(files);
    NameFile names(fx.directory());
    EXPECT_EQ(findNameRecord(names, c.searched), 0) << c.label;
    // Texts on sound paths are still found.
    EXPECT_EQ(findNameRecord(names, "Oakes"), fx.nameLink("Oakes")) << c.label;
  }
}

// ------------------------------------------------ name forms of linked texts

// Texts by link, as a family tree gives them: link n is texts[n - 1].
class LinkedList final : public LinkedTexts {
 public:
  explicit LinkedList(std::vector<std::string> texts) : texts_(std::move(texts)) {}
  // Link 0, a negative link and one past the end give an empty view, so an unset link acts as no
  // name. The views point into texts_, so they are good only as long as this object lives.
  std::string_view text(int32_t link) const override {
    return link >= 1 && static_cast<size_t>(link) <= texts_.size()
               ? std::string_view(texts_[link - 1])
               : std::string_view();
  }
  // Both lookups answer 0, no record, whatever they are asked.
  int32_t find(std::string_view) const override { return 0; }
  int32_t sameText(int32_t) const override { return 0; }

 private:
  std::vector<std::string> texts_;
};

// Every part of 1 MiB: each form is written into a buffer of exactly the
// room its contract gives, and cut at kLongestLinkedName.
TEST(LinkedNameForms, TextsOfAnyLengthAreCutAtTheLongestNameAListShows) {
  // The texts differ only in a last letter, far behind the cut, so each form is made of x's alone
  // and the expected result is easy to write down.
  const std::string huge(size_t{1} << 20, 'x');
  const LinkedList texts({huge, huge + "y", huge + "z", huge + "w", huge + "v", huge + "u"});
  NameFile names;
  names.link(&texts);
  NameFields fields;
  // The smallest 32-bit number gives the longest prefix, 11 characters and a blank. It is written
  // as a subtraction because 2147483648 does not fit an int, so negating it would not give an int
  // constant.
  fields.rin = -2147483647 - 1;
  fields.given1Link = 1;
  fields.given2Link = 2;
  fields.given3Link = 3;
  fields.surnameLink = 4;
  fields.titleLink = 5;
  fields.marriedSurnameLink = 6;
  const std::string capitals(kLongestLinkedName, 'X');
  for (const bool married : {false, true}) {
    // On the heap, so that a byte written past the room is caught.
    std::vector<char> givenFirst(kLongestGivenFirst);
    char* end =
        writeGivenFirst(givenFirst.data(), names, fields, 100, IdentifierOption::RinMrin, married);
    // The surname part alone: no shorter form fits.
    const std::string surnamePart = married ? "(" + capitals : capitals;
    // The cut applies to the name and not to the prefix in front of it. The opening parenthesis
    // counts as part of the name, so the married form shows one X less, and its closing
    // parenthesis and married surname are lost.
    EXPECT_EQ(std::string(givenFirst.data(), end),
              "-2147483648 " + surnamePart.substr(0, kLongestLinkedName));
    std::vector<char> surnameFirst(kLongestSurnameFirst);
    end = writeSurnameFirst(surnameFirst.data(), names, fields);
    // The surname fills all the room, so not even the comma after it is left.
    EXPECT_EQ(std::string(surnameFirst.data(), end), capitals);
  }
}

// The texts of the files in UTF-8: as written but for what no file should
// hold, measured a character a column.
TEST(LinkedUtf8Texts, CleanedAndMeasuredByCharacters) {
  // The third text has eight code points, but the grave accent U+0300 stands over the e, so it
  // takes seven columns. In the last one, \xFF can never occur in UTF-8 and \xC3 needs a second
  // byte that the l is not, so each becomes its own question mark. The literal with the C1
  // character is split because a B right after \x85 would be read as another hex digit.
  const struct {
    const char* what;
    std::string written;
    std::string shown;
    size_t columns;
  } cases[] = {
      {"Chinese, a wide character one column", "小明", "小明", 2},
      {"Polish", "Wałęsa", "Wałęsa", 6},
      {"a combining mark takes no column", "Lefe\xCC\x80vre", "Lefe\xCC\x80vre", 7},
      {"a control character is a blank, the text trimmed", " \tAnn\nLee\x7F ", "Ann Lee", 7},
      {"a C1 control character is a blank",
       "A\xC2\x85"
       "B",
       "A B", 3},
      {"a byte that is not UTF-8 is ?", "M\xFF\xC3ller", "M??ller", 7},
  };
  for (const auto& c : cases) {
    const std::string shown = linkedListUtf8(c.written);
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(utf8Columns(shown), c.columns) << c.what;
  }
  // A cut keeps the marks over its last character and never splits one.
  EXPECT_EQ(utf8ColumnsEnd("Lefe\xCC\x80vre", 4), std::string("Lefe\xCC\x80").size());
  // The result is a number of bytes, not of columns: two of these characters end at byte 6 of 9.
  // Asking for more columns than the text has gives its full length.
  EXPECT_EQ(utf8ColumnsEnd("小明王", 2), std::string("小明").size());
  EXPECT_EQ(utf8ColumnsEnd("ab", 5), 2u);
}

// The UTF-8 forms are fitted by columns and cut at kLongestLinkedName
// columns, however long the texts and whatever their script.
TEST(LinkedUtf8NameForms, FittedAndCutByColumns) {
  std::string huge;
  for (int i = 0; i < 100000; ++i) huge += "Ł";
  const LinkedList texts({"Żaneta", "Łucja", "小明", "Wałęsa", huge});
  NameFile names;
  names.link(&texts);
  names.keepUtf8ListTexts();
  NameFields fields;
  fields.rin = 7;
  fields.given1Link = 1;
  fields.given2Link = 2;
  fields.given3Link = 3;
  fields.surnameLink = 4;
  // The name takes 6 + 1 + 5 + 1 + 2 + 1 + 6 = 22 columns, so it just fits, with the RIN prefix
  // not counted. At width 21 the third given name is cut to its initial, which is a whole
  // character and not its first byte.
  EXPECT_EQ(linkedGivenFirstUtf8(names, fields, 22, IdentifierOption::RinMrin, false),
            "    7 Żaneta Łucja 小明 WAŁĘSA");
  EXPECT_EQ(linkedGivenFirstUtf8(names, fields, 21, IdentifierOption::None, false),
            "Żaneta Łucja 小 WAŁĘSA");
  EXPECT_EQ(linkedSurnameFirstUtf8(names, fields), "WAŁĘSA, Żaneta Łucja 小明");
  // The surname is now 100000 characters of two bytes each. No shorter form fits in 100 columns,
  // so the surname alone is left and is cut by characters; a cut by bytes would leave half as
  // many.
  fields.surnameLink = 5;
  std::string cut;
  for (size_t i = 0; i < kLongestLinkedName; ++i) cut += "Ł";
  EXPECT_EQ(linkedGivenFirstUtf8(names, fields, 100, IdentifierOption::None, false), cut);
  EXPECT_EQ(linkedSurnameFirstUtf8(names, fields), cut);
}

}  // namespace
}  // namespace kelvor
