/*
 * Runs parseGedcom() on texts built in memory, mostly damaged, oversized or unusual ones. One call
 * takes a text and an IssueCounts: the returned document holds the records that were kept, and the
 * counts tell, by kind, what was cut, skipped or dropped and on which line that first happened.
 * Several tests check both sides, so that a loss has to show in the document and in the counts.
 * Each parse gets a fresh IssueCounts, since numbers left from an earlier text would be added to
 * the new ones.
 */
#include "gedcom/gedcom_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvor::gedcom {
namespace {

std::string nameOf(const GedcomDocument& doc, size_t i) {
  const GedcomNode* name = doc.individuals.at(i).node.child("NAME");
  return name != nullptr ? name->value : "<none>";
}

TEST(GedcomParser, LineEndsOfEveryKind) {
  // A two-byte end must count as one: a "\r" left at the front of the next line would stand before
  // its level number. The doubled end after the name makes a blank line, which must raise no
  // issue.
  for (const char* eol : {"\n", "\r\n", "\r", "\n\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(eol)));
    std::string text = std::string("0 HEAD") + eol + "1 CHAR ANSEL" + eol + "0 @I1@ INDI" + eol +
                       "1 NAME Ann /Lee/" + eol + eol + "0 TRLR" + eol;
    IssueCounts issues;
    GedcomDocument doc = parseGedcom(text, issues);
    ASSERT_EQ(doc.individuals.size(), 1u);
    EXPECT_EQ(nameOf(doc, 0), "Ann /Lee/");
    EXPECT_EQ(doc.declaredCharset, "ANSEL");
    EXPECT_TRUE(doc.trailerSeen);
    EXPECT_EQ(issues.describe(false), std::vector<std::string>{});
  }
}

TEST(GedcomParser, ContinuationLinesJoinTheirValue) {
  IssueCounts issues;
  GedcomDocument doc = parseGedcom(
      "0 HEAD\n0 @I1@ INDI\n1 BIRT\n2 PLAC Kens\n3 CONC ington,Lon\n3 CONT don\n"
      "1 NAME Ann\n2 CONC e /Lee/\n0 TRLR\n",
      issues);
  const GedcomNode& indi = doc.individuals.at(0).node;
  // CONC joins with nothing between and CONT with one space: "Kens" + "ington,Lon" + " " + "don".
  EXPECT_EQ(indi.child("BIRT")->child("PLAC")->value, "Kensington,Lon don");
  EXPECT_EQ(indi.child("NAME")->value, "Anne /Lee/");
}

TEST(GedcomParser, DamagedLinesAreCountedAndSkipped) {
  // The NAME line with the NUL is built with its length, 18, because a std::string made from the
  // bare literal would end at the NUL and lose the surname.
  std::string text =
      "0 HEAD\n"
      "garbage without a level\n"
      "0 @I1@ INDI\n"
      "3 NAME Jim /Jones/\n"  // jumps from 0 to 3: read as level 1
      "1\n"                   // level without a tag
      "123 NAME x\n"          // three-digit level
      "1 @X1 NAME y\n"        // identifier not closed
      "0 @I2@ INDI\n" +
      std::string("1 NAME Ann\0 /Lee/\n", 18) + "1 TITL " + std::string(5000, 't') + "\n" +
      "1 NOTE " + std::string(1 << 20, 'n') + "\n" + "0 TRLR\n";
  IssueCounts issues;
  GedcomDocument doc = parseGedcom(text, issues);
  ASSERT_EQ(doc.individuals.size(), 2u);
  EXPECT_EQ(nameOf(doc, 0), "Jim /Jones/");
  EXPECT_EQ(nameOf(doc, 1), "Ann /Lee/");
  EXPECT_EQ(doc.individuals[1].node.child("TITL")->value.size(), kMaxValueLength);
  EXPECT_EQ(issues.count(Issue::LevelJump), 1);
  EXPECT_EQ(issues.firstLine(Issue::LevelJump), 4);
  EXPECT_EQ(issues.count(Issue::LineWithoutLevel), 4);
  EXPECT_EQ(issues.firstLine(Issue::LineWithoutLevel), 2);
  EXPECT_EQ(issues.count(Issue::NulByte), 1);
  EXPECT_EQ(issues.count(Issue::LongLine), 1);  // the note is not kept, so not cut
}

// A value is one text however many CONC and CONT lines make it: cut once,
// counted once (and a value that only reaches the limit is not cut).
TEST(GedcomParser, AValueCutToTheLimitIsCountedOnce) {
  auto lines = [](const std::string& tag, int count, const std::string& piece) {
    std::string text;
    for (int k = 0; k < count; ++k) text += "3 " + tag + " " + piece + "\n";
    return text;
  };
  // The PLAC line holds a piece too, so count lines make count + 1 pieces: 511 CONC lines of "ab"
  // give 2 + 2 * 511 = 1024 bytes, which just fills the limit.
  auto continued = [&](const std::string& tag, int count, const std::string& piece) {
    return "2 PLAC " + piece + "\n" + lines(tag, count, piece);
  };
  const std::string event = "0 HEAD\n0 @I1@ INDI\n1 BIRT\n";
  const struct Case {
    const char* label;
    std::string text;
    int64_t cut;
  } cases[] = {
      {"one long line", event + "2 PLAC " + std::string(5000, 'p') + "\n", 1},
      {"200000 CONC lines", event + continued("CONC", 200000, "ab"), 1},
      {"CONC and CONT lines", event + continued("CONT", 3000, "a") + lines("CONC", 3000, "b"), 1},
      {"two cut places",
       event + continued("CONC", 2000, "ab") + "1 DEAT\n" + continued("CONC", 2000, "cd"), 2},
      {"a value that just fills the limit", event + continued("CONC", 511, "ab"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    IssueCounts issues;
    GedcomDocument doc = parseGedcom(c.text + "0 TRLR\n", issues);
    ASSERT_EQ(doc.individuals.size(), 1u);
    EXPECT_EQ(doc.individuals[0].node.child("BIRT")->child("PLAC")->value.size(), kMaxValueLength);
    EXPECT_EQ(issues.count(Issue::LongLine), c.cut);
  }
  // The 512th CONC line (line 516) is the first that does not fit.
  IssueCounts issues;
  parseGedcom(event + continued("CONC", 200000, "ab") + "0 TRLR\n", issues);
  EXPECT_EQ(issues.describe(false),
            std::vector<std::string>{"1 line longer than 1024 bytes was cut to 1024 (first on "
                                     "line 516)."});
}

TEST(GedcomParser, KeepsOnlyWhatPafHolds) {
  IssueCounts issues;
  GedcomDocument doc = parseGedcom(
      "0 HEAD\n0 @N1@ NOTE a note\n1 CONT more\n0 @I1@ INDI\n1 NOTE x\n1 OCCU smith\n"
      "1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n3 PAGE 4\n0 @F1@ FAM\n1 HUSB @I1@\n1 _UID 123\n0 TRLR\n",
      issues);
  ASSERT_EQ(doc.individuals.size(), 1u);
  ASSERT_EQ(doc.families.size(), 1u);
  const GedcomNode& indi = doc.individuals[0].node;
  ASSERT_EQ(indi.children.size(), 1u);
  EXPECT_EQ(indi.children[0].tag, "BIRT");
  // The SOUR line takes its PAGE child with it, so only DATE is left under BIRT.
  ASSERT_EQ(indi.children[0].children.size(), 1u);
  EXPECT_EQ(indi.children[0].children[0].tag, "DATE");
  EXPECT_EQ(doc.families[0].node.children.size(), 1u);
  EXPECT_EQ(doc.individualIndex.at("@I1@"), 0);
  EXPECT_EQ(doc.familyIndex.at("@F1@"), 0);
}

TEST(GedcomParser, RecordsAndLinesAreBounded) {
  std::string text = "0 HEAD\n0 @F1@ FAM\n";
  for (int i = 0; i < 1005; ++i) text += "1 CHIL @I" + std::to_string(i) + "@\n";
  for (int i = 0; i < kMaxRecords + 2; ++i) text += "0 @X" + std::to_string(i) + "@ INDI\n";
  text += "0 @X1@ FAM\n0 @F1@ FAM\n";
  IssueCounts issues;
  GedcomDocument doc = parseGedcom(text, issues);
  EXPECT_EQ(doc.families.front().node.children.size(), 1000u);
  EXPECT_EQ(issues.count(Issue::RecordTooLong), 5);
  EXPECT_EQ(doc.individuals.size(), static_cast<size_t>(kMaxRecords));
  EXPECT_EQ(issues.count(Issue::IndividualDropped), 2);
  // The second @F1@ is still kept as a record, though the index does not lead to it. @X1@ is no
  // duplicate, although an individual has the same identifier: the two kinds are indexed apart.
  EXPECT_EQ(doc.families.size(), 3u);
  EXPECT_EQ(doc.familyIndex.at("@F1@"), 0);  // the first record keeps its identifier
  EXPECT_EQ(issues.count(Issue::DuplicateIdentifier), 1);
}

TEST(GedcomParser, PointerValues) {
  EXPECT_EQ(pointerOf("@F1@"), "@F1@");
  EXPECT_EQ(pointerOf("  @F1@ "), "@F1@");
  EXPECT_EQ(pointerOf("F1"), "");
  // Between the two @ signs there must be an identifier, and a value with two pointers is not
  // taken for its first.
  EXPECT_EQ(pointerOf("@@"), "");
  EXPECT_EQ(pointerOf("@F1@ @F2@"), "");
}

}  // namespace
}  // namespace kelvor::gedcom
