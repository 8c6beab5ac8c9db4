// A family tree read as the records the scans, walks and lists read: its
// numbers, links, dates and texts as a PAF record holds them, and the
// lists of families and children the walks follow.
#include "tree/tree_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/gedcom_tree.h"
#include "paf/names.h"
#include "paf/paf_date.h"
#include "platform/cp437.h"

namespace kelvor::tree {
namespace {

// Pat (no sex) is the husband of one family and the wife of another; Ann
// has three children; Maria's surname has its prefix; a dual year, an
// impossible date and a death without a date.
const char* const kFile =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Pat /Lee/\n1 FAMS @F1@\n1 FAMS @F2@\n"
    "0 @I2@ INDI\n1 NAME Ann Mary Jane Rose /Lefèvre/\n1 SEX F\n1 BIRT\n2 DATE ABT 12 JAN 1712/13\n"
    "2 PLAC Łódź, Województwo łódzkie, Polska\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Maria /de Medici/\n2 SPFX de\n2 SURN Medici\n1 SEX F\n"
    "1 BIRT\n2 DATE 30 FEB 1950\n1 DEAT Y\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Henry /Lee/\n1 FAMC @F1@\n"
    "0 @I5@ INDI\n1 NAME Carl Henry /Lee/\n1 FAMC @F1@\n"
    "0 @I6@ INDI\n1 NAME Dora /Lee/\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n1 CHIL @I5@\n1 CHIL @I6@\n"
    "1 MARR\n2 DATE 5 JUN 1735\n2 PLAC Gdańsk\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I1@\n1 DIV Y\n"
    "0 TRLR\n";

class TreeRecordsTest : public ::testing::Test {
 protected:
  TreeRecordsTest() : recorded_(read()) {}

  static Tree read() {
    StatusOr<gedcom::GedcomTree> read = gedcom::readGedcomTree(kFile, "family.ged");
    EXPECT_TRUE(read.isOk()) << read.status().message();
    return read.isOk() ? std::move(read.value().tree) : Tree{};
  }
  IndividualRecord individual(int32_t rin) const {
    IndividualRecord out;
    recorded_.records.individual(rin, out);
    return out;
  }
  MarriageRecord marriage(int32_t mrin) const {
    MarriageRecord out;
    recorded_.records.marriage(mrin, out);
    return out;
  }
  std::string text(int32_t link) const { return std::string(recorded_.records.text(link)); }

  RecordedTree recorded_;
};

TEST_F(TreeRecordsTest, NamesAreLinksToTheirTextsWhole) {
  const IndividualRecord ann = individual(2);
  EXPECT_EQ(text(ann.given1Link), "Ann");
  EXPECT_EQ(text(ann.given2Link), "Mary");
  // The third given-name link takes the rest, as no name is dropped.
  EXPECT_EQ(text(ann.given3Link), "Jane Rose");
  EXPECT_EQ(text(ann.surnameLink), "Lefèvre");
  EXPECT_EQ(text(ann.birthPlaceLinks[0]), "Łódź, Województwo łódzkie, Polska");
  EXPECT_EQ(text(individual(3).surnameLink), "de Medici");
  // One text, one link, as in the name file.
  EXPECT_EQ(individual(1).surnameLink, individual(4).surnameLink);
  EXPECT_EQ(text(marriage(1).placeLink), "Gdańsk");
}

TEST_F(TreeRecordsTest, DatesAreThoseAListCanShow) {
  const IndividualRecord ann = individual(2);
  const DecodedDate birth = decodePafDate(ann.birthDate);
  // The year as written first; the qualifier in PAF's bits ("01" about).
  EXPECT_EQ(birth, (DecodedDate{12, 1, 1712}));
  EXPECT_EQ(ann.birthDate[2] % 4, 1);
  EXPECT_FALSE(ann.died);
  const IndividualRecord maria = individual(3);
  // 30 February is no date of any list; DEAT Y is a death all the same.
  EXPECT_TRUE(decodePafDate(maria.birthDate).empty());
  EXPECT_TRUE(decodePafDate(maria.deathDate).empty());
  EXPECT_TRUE(maria.died);
  EXPECT_EQ(decodePafDate(marriage(1).marriageDate), (DecodedDate{5, 6, 1735}));
  EXPECT_EQ(marriage(2).status(), 'Y');
  EXPECT_EQ(marriage(1).status(), ' ');
}

TEST_F(TreeRecordsTest, APersonHasAllTheirFamiliesWhateverTheirSex) {
  const IndividualRecord pat = individual(1);
  EXPECT_EQ(pat.sexChar(), ' ');
  EXPECT_EQ(pat.firstMarriageLink, 1);
  EXPECT_EQ(recorded_.records.nextMarriage(1, 1), 2);
  EXPECT_EQ(recorded_.records.nextMarriage(1, 2), 0);
  // Husband in the first family, wife in the second.
  EXPECT_EQ(marriage(1).husbandLink, 1);
  EXPECT_EQ(marriage(2).wifeLink, 1);
  EXPECT_EQ(marriage(1).husbandNextMarriageLink, 2);
  EXPECT_EQ(marriage(2).wifeNextMarriageLink, 0);
}

TEST_F(TreeRecordsTest, ChildrenFollowInTheOrderOfTheirFamily) {
  const MarriageRecord family = marriage(1);
  ASSERT_EQ(family.firstChildLink, 4);
  std::vector<int32_t> children;
  for (int32_t child = family.firstChildLink; child != 0 && children.size() < 10;
       child = recorded_.records.nextChild(1, child)) {
    children.push_back(child);
  }
  EXPECT_EQ(children, (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(individual(5).nextSiblingLink, 6);
  EXPECT_EQ(individual(6).parentsMarriageLink, 1);
  // Out of range, or not a child of the family: the end.
  EXPECT_EQ(recorded_.records.nextChild(1, 2), 0);
  EXPECT_EQ(recorded_.records.nextChild(3, 4), 0);
  IndividualRecord none;
  recorded_.records.individual(7, none);
  EXPECT_EQ(none.surnameLink, 0);
}

TEST_F(TreeRecordsTest, TheNameFileOfATreeShowsItsTextsAsTheCodePageCan) {
  NameFile names;
  names.link(&recorded_.records);
  const IndividualRecord ann = individual(2);
  EXPECT_EQ(utf8FromCp437(names.text(ann.birthPlaceLinks[0])), "Lódz, Województwo");
  // Capitals by Unicode's rules, then the plain letter the code page has.
  EXPECT_EQ(names.capitals(ann.surnameLink), "LEFEVRE");
  EXPECT_EQ(names.text(ann.surnameLink), "Lef\x8avre");
}

TEST_F(TreeRecordsTest, TheListsReadEachTextWholeAsTheCodePageCan) {
  NameFile names;
  names.link(&recorded_.records);
  const IndividualRecord ann = individual(2);
  const NameFile::ListText& place = names.listText(ann.birthPlaceLinks[0]);
  EXPECT_EQ(utf8FromCp437(place.text), "Lódz, Województwo lódzkie, Polska");
  EXPECT_EQ(place.capitals.size(), place.text.size());
  EXPECT_EQ(names.listText(ann.surnameLink).capitals, "LEFEVRE");
  EXPECT_EQ(names.listText(ann.given3Link).text, "Jane Rose");
  EXPECT_TRUE(names.listText(0).text.empty());
  // A control character of a damaged file is a blank; blanks at either end go.
  EXPECT_EQ(linkedListText(" Anna\tMaria\x01 "), "Anna Maria");
}

TEST_F(TreeRecordsTest, ASearchFindsAGivenNameWhereverItStands) {
  NameFile names;
  names.link(&recorded_.records);
  const int32_t henry = findNameRecord(names, "henry");
  ASSERT_NE(henry, 0);
  // Henry alone, and Henry as the second given name of Carl Henry.
  EXPECT_EQ(recorded_.records.sameText(individual(4).given1Link), henry);
  EXPECT_EQ(recorded_.records.sameText(individual(5).given2Link), henry);
  EXPECT_EQ(findNameRecord(names, "Nobody"), 0);
}

}  // namespace
}  // namespace kelvor::tree
