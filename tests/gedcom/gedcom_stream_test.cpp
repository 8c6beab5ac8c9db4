// The importer reads its file a piece at a time: nothing it makes may depend
// on where the pieces end, and what one record needs of another (a pointer
// to a record further on, the character set the whole file settles) must
// reach across the pieces.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gedcom/gedcom_charset.h"
#include "gedcom/gedcom_convert.h"
#include "gedcom/gedcom_import.h"
#include "gedcom/paf_readback.h"
#include "support/temp_dir.h"

namespace kelvor::gedcom {
namespace {

using kelvor::testing::PafReadback;
using kelvor::testing::TempDir;
using kelvor::testing::writeText;

// One tree with much that could go wrong at a cut: pointers to families further on, a pointer to
// nowhere (@F9@), a child listed twice, a place continued by CONC, dates that are no plain date,
// and a line without a level. The literal is broken after \xE2 because a hex escape takes all hex
// digits that follow, and the "e" would become part of it. In ANSEL the accent byte comes before
// its letter, so a cut can part the two.
const std::string kTree =
    "0 HEAD\n1 CHAR ANSEL\n"
    "0 @I1@ INDI\n1 NAME Ren\xE2"
    "e Paul Jean Marc /Dupont/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"
    "1 BIRT\n2 DATE 12 JAN 1900\n2 PLAC Kensington, Lon\n3 CONC don, Middlesex, England, UK\n"
    "0 @I2@ INDI\n1 NAME Marie /Curie-Sklodowska-Warsaw/\n1 SEX F\n1 FAMS @F1@\n"
    "1 DEAT\n2 DATE sometime\n"
    "0 @I3@ INDI\n1 NAME Ann\n2 CONC e /Lee/\n1 FAMC @F1@\n1 FAMC @F9@\n"
    "garbage\n"
    "0 @I4@ INDI\n1 NAME Jo /Lee/\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "1 MARR\n2 DATE ABT 1925\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE @#DHEBREW@ 1 TSH 5700\n1 DIV Y\n"
    "0 TRLR\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text. With "\n" replaced by "\r\n" it would otherwise
  // find the "\n" it had just put in, and never end. For the same reason, from must not be empty.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// UTF-16 of ASCII text with one character outside the basic plane (a pair
// of surrogates) in a name.
std::string utf16(const std::string& ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // The byte 0x01 does not occur in the tree and marks the spot where the loop puts the surrogate
  // pair.
  const std::string text = replaced(ascii, "Marie", "Mar\x01ie");
  for (char c : text) {
    if (c == '\x01') {
      // D83D DE00 is U+1F600. The length 4 is given because one of the bytes is zero, and a string
      // made from the bare literal would stop there.
      out += bigEndian ? std::string("\xD8\x3D\xDE\x00", 4) : std::string("\x3D\xD8\x00\xDE", 4);
      continue;
    }
    // A zero byte widens the character: "M" is 4D 00 in little-endian order and 00 4D in
    // big-endian.
    out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

struct StreamCase {
  const char* label;
  std::string gedcom;
};

// GoogleTest finds this function through the namespace of StreamCase, so it has to stay beside the
// type. Without it the whole case, tree and all, could not be shown by its label.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.label; }

class PieceSizes : public ::testing::TestWithParam<StreamCase> {};

// An ASSERT leaves just this function, which must return void for that; the caller goes on with
// its next piece size. Conversions that both failed are compared by their message alone, since
// there is no value to look into.
void expectSameConversion(const StatusOr<ConversionResult>& convertedA,
                          const StatusOr<ConversionResult>& convertedB) {
  ASSERT_EQ(convertedA.isOk(), convertedB.isOk());
  EXPECT_EQ(convertedA.status().message(), convertedB.status().message());
  if (!convertedA) return;
  const ConversionResult& a = convertedA.value();
  const ConversionResult& b = convertedB.value();
  EXPECT_EQ(a.files.name, b.files.name);
  EXPECT_EQ(a.files.indiv, b.files.indiv);
  EXPECT_EQ(a.files.marr, b.files.marr);
  EXPECT_EQ(a.notes, b.notes);
  EXPECT_EQ(a.issues.describe(true), b.issues.describe(true));
  EXPECT_EQ(a.issues.describe(false), b.issues.describe(false));
  // The sizes must agree before the loop, which uses the index of one list in the other.
  ASSERT_EQ(a.issues.details().size(), b.issues.details().size());
  for (size_t i = 0; i < a.issues.details().size(); ++i) {
    EXPECT_EQ(a.issues.details()[i].line, b.issues.details()[i].line);
    EXPECT_EQ(a.issues.details()[i].text, b.issues.details()[i].text);
  }
}

TEST_P(PieceSizes, GiveTheSameConversion) {
  const std::string& gedcom = GetParam().gedcom;
  MemoryInput whole(gedcom);
  // A piece one byte longer than the text takes it in whole, and this result is the measure for
  // the others. Each conversion gets an input of its own, so that it starts at the first byte.
  const StatusOr<ConversionResult> expected = convertGedcom(whole, "tree.ged", gedcom.size() + 1);
  // Pieces of one byte cut at each possible place: inside a "\r\n", a byte order mark, a UTF-8
  // sequence or a surrogate pair. The odd sizes move the cuts about against the two-byte units of
  // UTF-16.
  for (size_t piece : {1, 2, 3, 4, 5, 7, 13, 64}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    MemoryInput input(gedcom);
    expectSameConversion(expected, convertGedcom(input, "tree.ged", piece));
  }
}

// The labels become part of the test names, so they must be unique and made of letters and digits.
// Utf16OddByte ends in half a code unit, and NulBytes gives its length, 4, to keep the NUL inside
// "J\0o ".
INSTANTIATE_TEST_SUITE_P(
    GedcomStream, PieceSizes,
    ::testing::Values(StreamCase{"LineFeeds", kTree},
                      StreamCase{"CrLf", replaced(kTree, "\n", "\r\n")},
                      StreamCase{"Cr", replaced(kTree, "\n", "\r")},
                      StreamCase{"LfCr", replaced(kTree, "\n", "\n\r")},
                      StreamCase{"NoLastLineEnd", kTree.substr(0, kTree.size() - 1)},
                      StreamCase{"Utf16Little", utf16(kTree, false)},
                      StreamCase{"Utf16Big", utf16(kTree, true)},
                      StreamCase{"Utf16OddByte", utf16(kTree, false) + "A"},
                      StreamCase{"Utf8Mark", "\xEF\xBB\xBF" + replaced(kTree,
                                                                       "Ren\xE2"
                                                                       "e",
                                                                       "Ren\xC3\xA9")},
                      // No character set named: the bytes decide, all of them.
                      StreamCase{"GuessedUtf8", replaced(replaced(kTree, "1 CHAR ANSEL\n", ""),
                                                         "Ren\xE2"
                                                         "e",
                                                         "Ren\xC3\xA9")},
                      StreamCase{"GuessedAnsel", replaced(kTree, "1 CHAR ANSEL\n", "")},
                      StreamCase{"NulBytes", replaced(kTree, "Jo ", std::string("J\0o ", 4))},
                      StreamCase{"NotGedcom", "\n\n  \nHEAD\n" + kTree},
                      StreamCase{"LeadingBlankLines", "\r\n \n\t\n" + kTree}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.label; });

// More than one piece of people between a pointer and its record.
std::string filler(int from, int count) {
  std::string text;
  for (int i = from; i < from + count; ++i) {
    const std::string n = std::to_string(i);
    text += "0 @I" + n + "@ INDI\n1 NAME Filler" + n + " /Padding/\n1 BIRT\n2 DATE 1 JAN 1900\n";
  }
  return text;
}

TEST(GedcomStream, PointersReachRecordsFurtherOn) {
  const std::string gedcom =
      "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Adam /First/\n1 SEX M\n1 FAMS @F2@\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Cain /First/\n1 FAMC @F1@\n" +
      filler(10, 3000) +
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I9000@\n1 CHIL @I2@\n1 CHIL @I7777@\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n"
      "0 @I9000@ INDI\n1 NAME Eve /Last/\n1 SEX F\n0 TRLR\n";
  // Keeps the test honest if the piece size grows: with a text that fits in one piece, no pointer
  // would have to reach across.
  ASSERT_GT(gedcom.size(), 2 * kGedcomPieceSize);
  const StatusOr<ConversionResult> rConverted = convertGedcom(gedcom, "far.ged");
  ASSERT_TRUE(rConverted) << rConverted.status().message();
  const ConversionResult& r = rConverted.value();
  EXPECT_EQ(r.issues.count(Issue::BrokenPointer), 1);  // I7777 is nowhere
  EXPECT_EQ(r.issues.firstLine(Issue::BrokenPointer), 10 + 4 * 3000 + 5);
  TempDir dir;
  ASSERT_TRUE(r.files.write(dir.path()));
  PafReadback db(dir.path());
  // Adam is 1, Cain 2, the filler 3 to 3002, and Eve, whose record comes after both families,
  // 3003.
  const int eve = 3000 + 3;
  EXPECT_EQ(db.individualCount(), eve);
  // Marriages are numbered by the order of the FAM records, so @F1@ is 1 although Adam's record
  // names @F2@ first.
  EXPECT_EQ(db.marriage(1).husbandLink, 1);
  EXPECT_EQ(db.marriage(1).wifeLink, eve);
  EXPECT_EQ(db.children(1), std::vector<int>{2});
  EXPECT_EQ(db.marriagesOf(1), (std::vector<int>{2, 1}));  // in FAMS order
  EXPECT_EQ(db.individual(2).parentsMarriageLink, 1);
  EXPECT_EQ(db.name(db.individual(eve).given1Link), "Eve");
  db.expectSound();
}

TEST(GedcomStream, ContinuationLinesAtTheVeryEnd) {
  // Cut short inside a record: the last value is still folded together.
  const std::string gedcom = "0 HEAD\n1 CHAR ANSEL\n" + filler(1, 2000) +
                             "0 @I9@ INDI\n1 NAME Ann\n2 CONC e /Le\n2 CONC e/";
  // The braces make the three values one type, size_t, which the list in a range-based for needs.
  // The last size is the importer's own.
  for (size_t piece : {size_t{1}, size_t{7}, kGedcomPieceSize}) {
    MemoryInput input(gedcom);
    const StatusOr<ConversionResult> rConverted = convertGedcom(input, "cut.ged", piece);
    ASSERT_TRUE(rConverted) << rConverted.status().message();
    const ConversionResult& r = rConverted.value();
    EXPECT_EQ(r.notes, std::vector<std::string>{
                           "The file ends without its closing TRLR line; it may be cut short."});
    TempDir dir;
    ASSERT_TRUE(r.files.write(dir.path()));
    PafReadback db(dir.path());
    // The last record repeats the identifier @I9@ of a filler person and is still stored, as
    // number 2001.
    ASSERT_EQ(db.individualCount(), 2001);
    // "Ann" + "e /Le" + "e/" gives "Anne /Lee/". The last piece has no line end after it, so the
    // end of the input has to complete both the line and the value.
    EXPECT_EQ(db.name(db.individual(2001).given1Link), "Anne");
    EXPECT_EQ(db.name(db.individual(2001).surnameLink), "Lee");
  }
}

TEST(GedcomStream, TheGuessReadsTheWholeFile) {
  // No character set named, and the only byte that is not UTF-8 far beyond
  // the first piece: the file is read as ANSEL, the guess for such a file.
  TempDir tmp;
  const std::string path = tmp.file("late.ged");
  writeText(path, "0 HEAD\n" + filler(1, 3000) +
                      "0 @I9@ INDI\n1 NAME Ren\xE2"
                      "e /X/\n0 TRLR\n");
  ImportReport report = importGedcom(path, tmp.path() + "db", ImportOptions{});
  ASSERT_TRUE(report.ok()) << report.message;
  EXPECT_EQ(report.notes,
            std::vector<std::string>{"The file names no character set; it was read as ANSEL."});
  PafReadback db(tmp.path() + "db/");
  // The ANSEL accent and its "e" have become one byte, 0x82, which is the é of DOS code page 437.
  EXPECT_EQ(db.name(db.individual(3001).given1Link), "Ren\x82");
}

TEST(GedcomStream, Utf8FactsDoNotDependOnPieces) {
  // Besides sound text there is a sequence cut off by the end, one broken by an "A" (0x41), an
  // overlong form of "/", an encoded surrogate, and a lead byte with nothing to follow it.
  const std::string texts[] = {"plain",
                               "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                               "cut \xE2\x82",
                               "bad \xE2\x41\x82",
                               "overlong \xC0\xAF",
                               "surrogate \xED\xA0\x80",
                               "lone \xE9 byte"};
  for (const std::string& text : texts) {
    for (size_t split = 0; split <= text.size(); ++split) {
      // Two cuts make three pieces, and the loops go through all pairs of places, empty pieces
      // included. A four-byte character is thus also spread over three calls.
      for (size_t second = split; second <= text.size(); ++second) {
        BodyScanner scanner;
        scanner.feed(std::string_view(text).substr(0, split));
        scanner.feed(std::string_view(text).substr(split, second - split));
        scanner.feed(std::string_view(text).substr(second));
        // A sequence still open here makes the text invalid, which no feed() could know: "cut
        // \xE2\x82" might have gone on in another piece.
        const BodyFacts facts = scanner.finish();
        EXPECT_EQ(facts.validUtf8, isValidUtf8(text)) << text << " at " << split << ", " << second;
        EXPECT_EQ(facts.highBytes, hasHighBytes(text)) << text;
      }
    }
  }
}

TEST(GedcomStream, Utf16DoesNotDependOnPieces) {
  // In little-endian order these are plain characters, a whole surrogate pair, a high surrogate
  // followed by "A", a high surrogate at the end, and a lone low surrogate with an odd byte last.
  // The lengths are given because of the zero bytes.
  const std::string texts[] = {std::string("A\0\xE9\0", 4), std::string("\x3D\xD8\x00\xDE", 4),
                               std::string("\x3D\xD8"
                                           "A\0",
                                           4),
                               std::string("A\0\x3D\xD8", 4),
                               std::string("\x00\xDE"
                                           "B\0C",
                                           5)};
  for (const std::string& text : texts) {
    // The same bytes are read in both orders. In big-endian order 3D D8 00 DE is no pair but two
    // characters, U+3DD8 and U+00DE.
    for (bool big : {false, true}) {
      for (size_t split = 0; split <= text.size(); ++split) {
        Utf16Decoder decoder(big);
        std::string out;
        decoder.feed(std::string_view(text).substr(0, split), out);
        decoder.feed(std::string_view(text).substr(split), out);
        // What still waits for its other half, an odd byte or a high surrogate, can be settled
        // only once the input has ended.
        decoder.finish(out);
        EXPECT_EQ(out, utf16ToUtf8(text, big)) << split;
      }
    }
  }
}

TEST(GedcomStream, IssuesAppendedAsIfAddedAfter) {
  IssueCounts first, later, together;
  for (IssueCounts* c : {&first, &together}) {
    c->add(Issue::LongLine, 0);
    for (int i = 0; i < 9998; ++i) c->add(Issue::TextCut, 5 + i, "text " + std::to_string(i));
  }
  for (IssueCounts* c : {&later, &together}) {
    c->add(Issue::LongLine, 40);
    c->add(Issue::LevelJump, 0);
    c->add(Issue::LevelJump, 30);
    for (int i = 0; i < 4; ++i) c->add(Issue::PlaceCut, 3 + i, "place " + std::to_string(i));
  }
  first.append(later);
  EXPECT_EQ(first.describe(false), together.describe(false));
  EXPECT_EQ(first.describe(true), together.describe(true));
  // The details are 9998 + 4 = 10002 and 10000 are kept, so the limit is reached in the middle of
  // the appended ones.
  EXPECT_EQ(first.detailsLeftOut(), 2);
  ASSERT_EQ(first.details().size(), together.details().size());
  // The last detail kept is therefore "place 1", the second of the four.
  EXPECT_EQ(first.details().back().text, together.details().back().text);
}

}  // namespace
}  // namespace kelvor::gedcom
