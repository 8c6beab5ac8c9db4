/*
 * Converts GEDCOM texts to PAF databases and checks the records that come out. A text goes through
 * convertGedcom, its files are written to a temporary directory, and PafReadback opens them there,
 * so the tests see what is stored on disk and not the converter's own state. Several tests share
 * one family tree and look at different parts of it; the others bring short texts for a single
 * rule. The issues gathered by the conversion are checked beside the records, so that a loss is
 * both made and told.
 */
#include "gedcom/gedcom_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "gedcom/paf_readback.h"
#include "support/temp_dir.h"

namespace kelvor::gedcom {
namespace {

using kelvor::testing::PafReadback;
using kelvor::testing::TempDir;

// One family tree that touches every conversion rule.
const char* const kFamily =
    "0 HEAD\n"
    "1 CHAR UTF-8\n"
    "0 @I1@ INDI\n"
    "1 NAME John Henry Charles William /Smith/ Jr\n"
    "1 SEX M\n"
    "1 BIRT\n"
    "2 DATE 12 JAN 1900\n"
    "2 PLAC Kensington, London ,Middlesex,England,United Kingdom\n"
    "1 CHR\n"
    "2 DATE ABT 20 JAN 1900\n"
    "2 PLAC ,Kensington\n"
    "1 DEAT\n"
    "2 DATE BEF 1950\n"
    "2 PLAC London\n"
    "1 BURI\n"
    "2 DATE AFT 3 MAR 1950\n"
    "2 PLAC Highgate Cemetery Extension West,London\n"
    "1 REFN 12345678901\n"
    "1 FAMS @F2@\n"
    "1 FAMS @F1@\n"
    "0 @I2@ INDI\n"
    "1 NAME Mary /Brown/\n"
    "2 NPFX Dr.\n"
    "1 TITL Duchess\n"
    "1 SEX F\n"
    "1 AFN 4A2B-9C\n"
    "1 FAMS @F1@\n"
    "0 @I3@ INDI\n"
    "1 NAME Ann /Green/\n"
    "2 NSFX Sr\n"
    "1 TITL Lady\n"
    "1 SEX F\n"
    "1 FAMS @F2@\n"
    "0 @I4@ INDI\n"
    "1 NAME Zo\xC3\xAB /Smith/\n"
    "1 TITL Lady of the Manor of Rye\n"
    "1 SEX X\n"
    "1 BIRT\n"
    "2 DATE @#DJULIAN@ 12 MAR 1637/38\n"
    "1 DEAT\n"
    "2 DATE @#DHEBREW@ 1 TSH 5700\n"
    "1 FAMC @F1@\n"
    "0 @I5@ INDI\n"
    "1 NAME Ren\xC3\xA9 /Smith/\n"
    "1 SEX m\n"
    "1 BIRT\n"
    "2 DATE about 1926\n"
    "1 DEAT\n"
    "2 DATE sometime\n"
    "1 FAMC @F1@\n"
    "0 @I6@ INDI\n"
    "1 NAME Willi /M\xC3\xBCller/\n"
    "2 GIVN Wilhelm Friedrich\n"
    "2 SURN Mueller\n"
    "1 SEX M\n"
    "0 @F1@ FAM\n"
    "1 HUSB @I1@\n"
    "1 WIFE @I2@\n"
    "1 CHIL @I5@\n"
    "1 CHIL @I4@\n"
    "1 MARR\n"
    "2 DATE 1 JUN 1925\n"
    "1 DIV\n"
    "0 @F2@ FAM\n"
    "1 HUSB @I1@\n"
    "1 WIFE @I3@\n"
    "1 DIV N\n"
    "1 MARR\n"
    "2 DATE BET 1920 AND 1921\n"
    "0 TRLR\n";

// Googletest builds a new fixture for each test, so every test has an empty directory and a result
// of its own.
class GedcomConvertTest : public ::testing::Test {
 protected:
  // Converts and writes the database; the reader opens it.
  PafReadback convert(const std::string& gedcom) {
    // Call this before looking at result_: it fills the issues as well as the files. A second call
    // in one test would write into the same directory and replace the first result.
    StatusOr<ConversionResult> converted = convertGedcom(gedcom, "family.ged");
    EXPECT_TRUE(converted) << converted.status().message();
    result_ = std::move(converted.value());
    EXPECT_TRUE(result_.files.write(dir_.path()));
    return PafReadback(dir_.path());
  }

  TempDir dir_;
  // Kept after the files are written because the tests read its issue counts once they have
  // checked the records.
  ConversionResult result_;
};

// The qualifier is the low two bits of the third byte: 0 is before, 1 about and 3 after. An exact
// date has 2, as in 12 JAN 1900, whose third byte B2 ends in the bits 10. An empty date also gives
// 0, so the tests check the decoded date along with these bits.
uint8_t qualifierBits(const PafDate& d) { return d[2] & 3; }

TEST_F(GedcomConvertTest, NamesTitlesAndSex) {
  PafReadback db = convert(kFamily);
  ASSERT_EQ(db.individualCount(), 6);
  struct Case {
    int rin;
    const char* given1;
    const char* given2;
    const char* given3;
    const char* surname;
    const char* title;
    char sex;
  } cases[] = {
      {1, "John", "Henry", "Charles", "Smith", "Jr", 'M'},       // fourth given name dropped
      {2, "Mary", "", "", "Brown", "Dr.", 'F'},                  // NPFX before TITL
      {3, "Ann", "", "", "Green", "Sr", 'F'},                    // NSFX before TITL
      {4, "Zo\x89", "", "", "Smith", "Lady of the Manor", ' '},  // cut to 17, unknown sex
      {5, "Ren\x82", "", "", "Smith", "", 'M'},
      {6, "Wilhelm", "Friedrich", "", "Mueller", "", 'M'},  // GIVN and SURN win
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("RIN " + std::to_string(c.rin));
    // The record holds links, not text; db.name follows a link to the name, and a name that is not
    // there is expected as an empty string.
    const IndividualRecord p = db.individual(c.rin);
    EXPECT_EQ(db.name(p.given1Link), c.given1);
    EXPECT_EQ(db.name(p.given2Link), c.given2);
    EXPECT_EQ(db.name(p.given3Link), c.given3);
    EXPECT_EQ(db.name(p.surnameLink), c.surname);
    EXPECT_EQ(db.name(p.titleLink), c.title);
    // A lower-case m is stored as M, while the X of RIN 4 becomes a blank.
    EXPECT_EQ(p.sexChar(), c.sex);
  }
  // Only William, the fourth given name of RIN 1, is counted. The GIVN line of RIN 6 replaces the
  // given names in NAME, which is no drop of this kind.
  EXPECT_EQ(result_.issues.count(Issue::GivenNameDropped), 1);
}

// The search finds a name by its capitals and people by their record, so a
// name written in two cases is one record, in the spelling met first; the
// report tells it once for each such text, however many spellings it had.
TEST_F(GedcomConvertTest, TextsDifferingOnlyInCaseAreOneInTheirFirstSpelling) {
  PafReadback db = convert(
      "0 HEAD\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 NAME John /Smith/\n1 BIRT\n2 PLAC London\n"
      "0 @I2@ INDI\n1 NAME Mary /SMITH/\n1 BIRT\n2 PLAC LONDON, england\n"
      "0 @I3@ INDI\n1 NAME Anna /\xC3\x84ngel/\n"
      "0 @I4@ INDI\n1 NAME Karl /\xC3\xA4ngel/\n"
      "0 @I5@ INDI\n1 NAME Joan /smith/\n"
      "0 @I6@ INDI\n1 NAME England /England/\n"
      "0 TRLR\n");
  // Merged spellings make several records share a name, so the structure of the database is
  // checked before its contents.
  db.expectSound();
  const struct Case {
    int rin;
    const char* surname;
    const char* place;
  } cases[] = {
      {1, "Smith", "London"}, {2, "Smith", "London"}, {3, "\x8Engel", ""},
      {4, "\x8Engel", ""},    {5, "Smith", ""},       {6, "england", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("RIN " + std::to_string(c.rin));
    const IndividualRecord p = db.individual(c.rin);
    EXPECT_EQ(db.name(p.surnameLink), c.surname);
    EXPECT_EQ(db.name(p.birthPlaceLinks[0]), c.place);
  }
  // Equal text is not enough here: the links must be equal, which shows that Smith and SMITH are
  // one name record.
  EXPECT_EQ(db.individual(1).surnameLink, db.individual(2).surnameLink);
  // Case is matched beyond ASCII: Ä and ä, the bytes \x8E and \x84 in code page 437, lead to the
  // same record.
  EXPECT_EQ(db.individual(3).surnameLink, db.individual(4).surnameLink);
  // The given name England of RIN 6 is the place England of RIN 2.
  EXPECT_EQ(db.name(db.individual(2).birthPlaceLinks[1]), "england");
  EXPECT_EQ(db.individual(6).given1Link, db.individual(2).birthPlaceLinks[1]);
  // John, Smith, London, Mary, england, Anna, Engel, Karl, Joan.
  EXPECT_EQ(db.nameCount(), 9);
  // Six uses differ from the first spelling, but four texts are told. The smith of RIN 5 adds
  // nothing after SMITH, and England as a surname adds nothing after England as a given name.
  EXPECT_EQ(result_.issues.count(Issue::OtherSpellingMerged), 4);
  EXPECT_EQ(result_.issues.describe(true),
            std::vector<std::string>{
                "4 texts written in more than one case were each kept in their first spelling."});
  std::vector<std::string> details;
  for (const IssueDetail& d : result_.issues.details()) {
    details.push_back(std::to_string(d.line) + " " + d.text);
  }
  EXPECT_EQ(details, (std::vector<std::string>{
                         "8 text \"SMITH\" was kept as \"Smith\", as first written",
                         "10 text \"LONDON\" was kept as \"London\", as first written",
                         "14 text \"\x84ngel\" was kept as \"\x8Engel\", as first written",
                         "18 text \"England\" was kept as \"england\", as first written",
                     }));
}

TEST_F(GedcomConvertTest, EventsDatesAndPlaces) {
  PafReadback db = convert(kFamily);
  const IndividualRecord john = db.individual(1);
  // This date is compared byte by byte, which fixes the stored form itself. The dates below go
  // through decodePafDate and would not show a change made to both the encoder and the decoder.
  EXPECT_EQ(john.birthDate, (PafDate{0x76, 0xC0, 0xB2, 0x00}));  // 12 JAN 1900
  // The text has five parts, of which the first four are kept and United Kingdom is lost. Blanks
  // around the commas are removed, as in "London ,Middlesex".
  EXPECT_EQ(db.places(john.birthPlaceLinks),
            (std::vector<std::string>{"Kensington", "London", "Middlesex", "England"}));
  EXPECT_EQ(decodePafDate(john.christeningDate), (DecodedDate{20, 1, 1900}));
  EXPECT_EQ(qualifierBits(john.christeningDate), 1);  // about
  // The leading comma stands for an empty first part, so Kensington stays in second place instead
  // of moving up.
  EXPECT_EQ(db.places(john.christeningPlaceLinks),
            (std::vector<std::string>{"", "Kensington", "", ""}));
  // A date of a year alone is stored with day and month 0.
  EXPECT_EQ(decodePafDate(john.deathDate), (DecodedDate{0, 0, 1950}));
  EXPECT_EQ(qualifierBits(john.deathDate), 0);  // before
  EXPECT_EQ(db.places(john.deathPlaceLinks), (std::vector<std::string>{"London", "", "", ""}));
  EXPECT_EQ(decodePafDate(john.burialDate), (DecodedDate{3, 3, 1950}));
  EXPECT_EQ(qualifierBits(john.burialDate), 3);  // after
  // Highgate Cemetery Extension West is cut after its second word, at 17 characters, and no part
  // of a word is left over. London is a part of its own and stays whole.
  EXPECT_EQ(db.places(john.burialPlaceLinks),
            (std::vector<std::string>{"Highgate Cemetery", "London", "", ""}));

  const IndividualRecord zoe = db.individual(4);
  EXPECT_EQ(decodePafDate(zoe.birthDate), (DecodedDate{12, 3, 1637}));  // Julian, dual year
  EXPECT_EQ(zoe.deathDate, (PafDate{}));                                // Hebrew: dropped
  const IndividualRecord rene = db.individual(5);
  // The written-out word about is read like ABT.
  EXPECT_EQ(decodePafDate(rene.birthDate), (DecodedDate{0, 0, 1926}));
  EXPECT_EQ(qualifierBits(rene.birthDate), 1);
  // A date that cannot be read leaves the field empty, and is counted below apart from the Hebrew
  // one.
  EXPECT_EQ(rene.deathDate, (PafDate{}));

  EXPECT_EQ(result_.issues.count(Issue::PlaceCut), 1);
  EXPECT_EQ(result_.issues.count(Issue::TextCut), 2);  // the cemetery and Zoe's title
  EXPECT_EQ(result_.issues.count(Issue::DateOtherCalendar), 1);
  EXPECT_EQ(result_.issues.count(Issue::DateUnreadable), 1);
}

// PAF has one christening field: a CHR fills it, a BAPM when there is no
// CHR.
TEST_F(GedcomConvertTest, ABaptismFillsTheChristeningWhenThereIsNoChr) {
  // Tom's BAPM stands before his CHR, so the case shows that CHR wins by its kind and not by
  // coming first.
  PafReadback db = convert(
      "0 HEAD\n1 CHAR ASCII\n"
      "0 @I1@ INDI\n1 NAME Ann /Bapm/\n1 BAPM\n2 DATE 3 MAY 1701\n2 PLAC Rye\n"
      "0 @I2@ INDI\n1 NAME Tom /Both/\n1 BAPM\n2 DATE 3 MAY 1701\n1 CHR\n2 DATE 4 JUN 1702\n"
      "0 @I3@ INDI\n1 NAME Sam /Chr/\n1 CHR\n2 DATE 5 JUL 1703\n"
      "0 TRLR\n");
  const struct {
    int rin;
    DecodedDate christening;
  } cases[] = {{1, {3, 5, 1701}}, {2, {4, 6, 1702}}, {3, {5, 7, 1703}}};
  for (const auto& c : cases) {
    EXPECT_EQ(decodePafDate(db.individual(c.rin).christeningDate), c.christening) << c.rin;
  }
  // The baptism brings its place along with its date.
  EXPECT_EQ(db.places(db.individual(1).christeningPlaceLinks),
            (std::vector<std::string>{"Rye", "", "", ""}));
}

TEST_F(GedcomConvertTest, IdNumbersFromRefnOrAfn) {
  PafReadback db = convert(kFamily);
  // The field has ten characters: the eleventh digit of the REFN is cut off and counted below. The
  // shorter AFN of RIN 2 is filled up with blanks, and a person with neither number gets ten of
  // them.
  EXPECT_EQ(db.individual(1).idNumberText(), "1234567890");
  EXPECT_EQ(db.individual(2).idNumberText(), "4A2B-9C   ");
  EXPECT_EQ(db.individual(3).idNumberText(), std::string(10, ' '));
  EXPECT_EQ(result_.issues.count(Issue::IdNumberCut), 1);
}

TEST_F(GedcomConvertTest, FamiliesKeepFamsAndChilOrder) {
  PafReadback db = convert(kFamily);
  ASSERT_EQ(db.marriageCount(), 2);
  // John's FAMS lines name F2 before F1.
  EXPECT_EQ(db.marriagesOf(1), (std::vector<int>{2, 1}));
  EXPECT_EQ(db.marriagesOf(2), (std::vector<int>{1}));
  EXPECT_EQ(db.marriagesOf(3), (std::vector<int>{2}));
  // The children follow the CHIL lines of the family, which name I5 before I4, and not their
  // numbers.
  EXPECT_EQ(db.children(1), (std::vector<int>{5, 4}));
  EXPECT_EQ(db.children(2), (std::vector<int>{}));
  const MarriageRecord f1 = db.marriage(1);
  EXPECT_EQ(f1.husbandLink, 1);
  EXPECT_EQ(f1.wifeLink, 2);
  // A DIV line without a value already means divorced; the N on the DIV line of the other family
  // takes that back.
  EXPECT_EQ(f1.status(), 'Y');
  EXPECT_EQ(decodePafDate(f1.marriageDate), (DecodedDate{1, 6, 1925}));
  const MarriageRecord f2 = db.marriage(2);
  EXPECT_NE(f2.status(), 'Y');  // DIV N
  EXPECT_EQ(decodePafDate(f2.marriageDate), (DecodedDate{0, 0, 1920}));
  // A range keeps its first year with the qualifier after, so both 1920 and the bits 3 are needed
  // to show it.
  EXPECT_EQ(qualifierBits(f2.marriageDate), 3);  // BET 1920 AND 1921: after 1920
  // Marriages and children are chained through links between records, so the links are checked as
  // a whole at the end.
  db.expectSound();
}

TEST_F(GedcomConvertTest, CharacterSetsBecomeCodePage437) {
  struct Case {
    const char* label;
    std::string head;
    std::string name;
    const char* given;
    // Counts letters without an equal in code page 437. In the ANSEL letters case Æ, æ and ß have
    // one, while Ø and ø become O and o, which makes 2.
    int64_t replaced;
  } cases[] = {
      {"UTF-8", "1 CHAR UTF-8\n", "Ren\xC3\xA9", "Ren\x82", 0},
      {"UTF-8, decomposed", "1 CHAR UTF-8\n", "Rene\xCC\x81", "Ren\x82", 0},
      {"UTF-8 without CHAR", "", "Ren\xC3\xA9", "Ren\x82", 0},
      {"UTF-8 byte order mark", "1 CHAR ANSEL\n", "Ren\xC3\xA9", "Ren\x82", 0},
      {"ANSEL", "1 CHAR ANSEL\n",
       "Ren\xE2"
       "e",
       "Ren\x82", 0},
      {"ANSEL letters", "1 CHAR ANSEL\n", "\xA5\xB5\xA2\xB2\xCF", "\x92\x91Oo\xE1", 2},
      {"ANSEL L stroke and caron", "1 CHAR ANSEL\n", "\xA1\xE9s", "Ls", 2},
      {"ANSEL without CHAR", "",
       "Ren\xE2"
       "e",
       "Ren\x82", 0},
      {"CP1252", "1 CHAR ANSI\n", "Ren\xE9", "Ren\x82", 0},
      {"CP1252 quotes", "1 CHAR WINDOWS\n",
       "\x93"
       "Bo\x94",
       "\"Bo\"", 2},
      {"IBM PC", "1 CHAR IBMPC\n", "Ren\x82", "Ren\x82", 0},
      {"ASCII", "1 CHAR ASCII\n", "Rene", "Rene", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The label picks out the one case with a byte order mark. Its text declares ANSEL, yet the
    // mark wins and the bytes are read as UTF-8.
    std::string bom = std::string(c.label) == "UTF-8 byte order mark" ? "\xEF\xBB\xBF" : "";
    // A directory for each case keeps the databases apart, which is why the fixture's convert,
    // with its single directory, is not used here.
    TempDir dir;
    const StatusOr<ConversionResult> rConverted = convertGedcom(
        bom + "0 HEAD\n" + c.head + "0 @I1@ INDI\n1 NAME " + c.name + " /Smith/\n0 TRLR\n",
        "x.ged");
    ASSERT_TRUE(rConverted) << rConverted.status().message();
    const ConversionResult& r = rConverted.value();
    ASSERT_TRUE(r.files.write(dir.path()));
    PafReadback db(dir.path());
    EXPECT_EQ(db.name(db.individual(1).given1Link), c.given);
    EXPECT_EQ(r.issues.count(Issue::CharacterReplaced), c.replaced);
  }
}

// A GEDCOM file must start with level 0 and the tag HEAD. Level 1, a longer tag, a missing blank
// and a zero byte in place of the digit 0 are each refused, and the message takes the name given
// as the second argument.
TEST_F(GedcomConvertTest, NotGedcomIsRefused) {
  for (const std::string& text :
       {std::string(), std::string("hello\n"), std::string("1 HEAD\n"), std::string("0 HEADER\n"),
        std::string("\0 HEAD\n", 8), std::string("0HEAD\n")}) {
    const StatusOr<ConversionResult> r = convertGedcom(text, "notes.txt");
    EXPECT_FALSE(r) << text;
    EXPECT_EQ(r.status().code(), Status::Code::Corruption) << text;
    EXPECT_EQ(r.status().message(), "notes.txt is not a GEDCOM file.");
  }
  // The start is read leniently: a byte order mark, empty lines, blanks before the level or after
  // the tag, two blanks between them and a missing line end are accepted.
  for (const char* text : {"0 HEAD", "\xEF\xBB\xBF\r\n  0 HEAD\r\n", "\n\n0  HEAD \n"}) {
    EXPECT_TRUE(convertGedcom(text, "x")) << text;
  }
}

TEST_F(GedcomConvertTest, Utf16FileIsRead) {
  // FF FE is the byte order mark of little-endian UTF-16, so each ASCII character below is
  // followed by a zero byte.
  std::string utf16 = "\xFF\xFE";
  for (unsigned char c : std::string("0 HEAD\n1 CHAR UNICODE\n0 @I1@ INDI\n1 NAME Ren")) {
    utf16 += static_cast<char>(c);
    utf16 += '\0';
  }
  // The é is added by itself as the unit 00E9, low byte first. The length 2 is needed because the
  // second byte is zero and would end the literal.
  utf16 += std::string("\xE9\x00", 2);
  for (char c : std::string(" /Smith/\n0 TRLR\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  PafReadback db = convert(utf16);
  // The é has gone from UTF-16 to code page 437, where it is the single byte \x82.
  EXPECT_EQ(db.name(db.individual(1).given1Link), "Ren\x82");
}

}  // namespace
}  // namespace kelvor::gedcom
