// Damaged GEDCOM files: each must give a database that the readers accept,
// with the damage told in words.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gedcom/gedcom_convert.h"
#include "gedcom/paf_readback.h"
#include "support/temp_dir.h"

namespace kelvor::gedcom {
namespace {

using kelvor::testing::PafReadback;
using kelvor::testing::TempDir;

// Four people in two families, with each link told from both sides: FAMS or FAMC in the person,
// HUSB, WIFE or CHIL in the family. Tests below cut and damage this text by byte offset, so an
// edit here moves their cuts. The first 7 bytes are the "0 HEAD" line, and a cut at 200 falls just
// after "1 NAME " of the fourth person, before any family record.
const char* const kSound =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Adam /Old/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Eve /Old/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Cain /Old/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Abel /Old/\n1 SEX M\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n1 MARR\n2 DATE 1 JAN 1000\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n"
    "0 TRLR\n";

// Gives the same bytes on each run, as the seed is fixed, so a failing case can be repeated.
std::string garbage(size_t length) {
  std::string out;
  uint32_t x = 12345;
  for (size_t i = 0; i < length; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The top byte is taken
    // because the low bits of such a generator repeat after short cycles. The first step gives
    // 3554416254, whose top byte is 0xD3.
    x = x * 1103515245u + 12345u;
    out += static_cast<char>(x >> 24);
  }
  return out;
}

// The label doubles as the test's name in the instantiation below, so it has to be unique and made
// of letters, digits or underscores.
struct DamageCase {
  const char* label;
  std::string gedcom;
  Issue expected;  // counted at least once
};

// GoogleTest finds this through the argument's namespace. Without it a failing case would be
// printed as the raw bytes of the struct instead of its label.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.label; }

class GedcomDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(GedcomDamageTest, GivesASoundDatabase) {
  const DamageCase& c = GetParam();
  // Damage is no reason to refuse a file: the conversion has to succeed and report what it
  // repaired.
  const StatusOr<ConversionResult> rConverted = convertGedcom(c.gedcom, "damaged.ged");
  ASSERT_TRUE(rConverted) << rConverted.status().message();
  const ConversionResult& r = rConverted.value();
  // Only the expected issue is checked, so a case may raise others too. A case cut off before its
  // TRLR line also gets a note, and the next check accepts words in either place.
  EXPECT_GT(r.issues.count(c.expected), 0);
  EXPECT_FALSE(r.issues.describe(false).empty() && r.notes.empty());
  TempDir dir;
  ASSERT_TRUE(r.files.write(dir.path()));
  PafReadback db(dir.path());
  db.expectSound();
}

// A std::string and not a char pointer, so that the cases can append literals to it with +.
const std::string kHead = "0 HEAD\n1 CHAR UTF-8\n";

// Some cases turn on small details. In OwnGrandfather the loop runs through three families: I1 is
// father of I2, I2 father of I3, and I3 mother of I1. NulBytes passes an explicit length, since a
// string built from the bare literal would end at the first NUL. DuplicateIdentifier adds its
// second I1 after the TRLR line, so the reader must not stop there. Truncated leaves four FAMS and
// FAMC pointers whose families were cut away.
INSTANTIATE_TEST_SUITE_P(
    Damage, GedcomDamageTest,
    ::testing::Values(
        DamageCase{
            "PointerToNothing",
            kHead + "0 @I1@ INDI\n1 FAMS @F9@\n0 @F1@ FAM\n1 HUSB @I9@\n1 CHIL @F1@\n0 TRLR\n",
            Issue::BrokenPointer},
        DamageCase{"ChildTwice",
                   kHead + "0 @I1@ INDI\n0 @I2@ INDI\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
                           "1 CHIL @I2@\n0 TRLR\n",
                   Issue::ChildTwiceInFamily},
        DamageCase{"ChildOfTwoFamilies",
                   kHead + "0 @I1@ INDI\n1 FAMC @F2@\n0 @F1@ FAM\n1 CHIL @I1@\n0 @F2@ FAM\n"
                           "1 CHIL @I1@\n0 TRLR\n",
                   Issue::ChildInTwoFamilies},
        DamageCase{"OwnFather",
                   kHead + "0 @I1@ INDI\n1 SEX M\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@\n0 TRLR\n",
                   Issue::OwnAncestor},
        DamageCase{"OwnGrandfather",
                   kHead + "0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 SEX M\n0 @I3@ INDI\n1 SEX F\n"
                           "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
                           "0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I3@\n"
                           "0 @F3@ FAM\n1 WIFE @I3@\n1 CHIL @I1@\n0 TRLR\n",
                   Issue::OwnAncestor},
        DamageCase{"SpouseTwice",
                   kHead + "0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n0 @F1@ FAM\n1 HUSB @I1@\n"
                           "1 WIFE @I1@\n1 HUSB @I1@\n1 HUSB @I2@\n0 TRLR\n",
                   Issue::SpouseTwice},
        DamageCase{"WomanAsHusband",
                   kHead +
                       "0 @I1@ INDI\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n0 @I2@ INDI\n1 SEX M\n"
                       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @F2@ FAM\n1 WIFE @I1@\n0 TRLR\n",
                   Issue::SpousesSwapped},
        DamageCase{"OneSidedLinks",
                   kHead + "0 @I1@ INDI\n1 FAMS @F1@\n1 FAMC @F1@\n0 @F1@ FAM\n0 TRLR\n",
                   Issue::OneSidedLink},
        DamageCase{"LevelJump", kHead + "0 @I1@ INDI\n3 NAME Jim /Jones/\n0 TRLR\n",
                   Issue::LevelJump},
        DamageCase{"LinesWithoutLevel",
                   kHead + "0 @I1@ INDI\nNAME Jim\n   \n@@@\n1 NAME Jim /Jones/\n0 TRLR\n",
                   Issue::LineWithoutLevel},
        DamageCase{"MegabyteLine",
                   kHead + "0 @I1@ INDI\n1 NAME " + std::string(1 << 20, 'a') + " /B/\n1 NOTE " +
                       std::string(1 << 20, 'n') + "\n0 TRLR\n",
                   Issue::LongLine},
        DamageCase{"NulBytes", kHead + std::string("0 @I1@ INDI\n1 NAME J\0im\n\0\n0 TRLR\n", 34),
                   Issue::NulByte},
        DamageCase{"DuplicateIdentifier", std::string(kSound) + "0 @I1@ INDI\n1 NAME Seth\n",
                   Issue::DuplicateIdentifier},
        DamageCase{"GarbageAfterHead", "0 HEAD\n" + garbage(20000), Issue::LineWithoutLevel},
        DamageCase{"Truncated", std::string(kSound).substr(0, 200), Issue::BrokenPointer}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.label; });

TEST(GedcomDamage, TruncatedFileIsToldInWords) {
  const StatusOr<ConversionResult> rConverted =
      convertGedcom(std::string(kSound).substr(0, 200), "cut.ged");
  ASSERT_TRUE(rConverted) << rConverted.status().message();
  const ConversionResult& r = rConverted.value();
  // Compares the whole list, so a second note would fail the test. The broken pointers of this cut
  // belong to the issues and not to the notes.
  EXPECT_EQ(r.notes, std::vector<std::string>{
                         "The file ends without its closing TRLR line; it may be cut short."});
}

TEST(GedcomDamage, EveryPrefixOfASoundFileConverts) {
  const std::string sound = kSound;
  // Starts at 6, which is "0 HEAD" without its line end, and goes on in sevens to 342 of the 345
  // bytes. The 49 cuts fall at many different places within a line.
  for (size_t n = 6; n <= sound.size(); n += 7) {
    const StatusOr<ConversionResult> rConverted = convertGedcom(sound.substr(0, n), "cut.ged");
    ASSERT_TRUE(rConverted) << n << " " << rConverted.status().message();
    const ConversionResult& r = rConverted.value();
    const pafwriter::PafFiles& files = r.files;
    // The file holds 92 bytes for each individual and 92 more: a cut with no individuals gives 92
    // bytes, one with four gives 460.
    EXPECT_EQ(files.indiv.size(), static_cast<size_t>(r.individuals + 1) * 92);
  }
}

TEST(GedcomDamage, RandomlyDamagedFilesStaySound) {
  // Each round damages a few bytes of the sound file: digits, pointers,
  // line ends and tags all get hit sooner or later.
  const std::string sound = kSound;
  // The state is seeded once and carried through all rounds, so round 57 can only be reached by
  // running the rounds before it.
  uint32_t x = 2024;
  auto next = [&] {
    x = x * 1103515245u + 12345u;
    return x >> 8;
  };
  // The array ends with the NUL written here and the one the compiler adds. Taking sizeof less one
  // drops the second and keeps the first as a possible damage byte.
  const char alphabet[] = "0123@\n FAMCHILSWIBDT\r\0";
  for (int round = 0; round < 200; ++round) {
    std::string damaged = sound;
    for (int k = 0; k < 4; ++k) {
      // Offsets start at 7, so the "0 HEAD" line stays whole and the text is still known as
      // GEDCOM. Since C++17 the right side of an assignment is evaluated first: the first number
      // picks the character, the second the place. Two hits may fall on the same byte.
      damaged[7 + next() % (damaged.size() - 7)] = alphabet[next() % (sizeof alphabet - 1)];
    }
    const StatusOr<ConversionResult> rConverted = convertGedcom(damaged, "x.ged");
    ASSERT_TRUE(rConverted) << round << " " << rConverted.status().message();
    const ConversionResult& r = rConverted.value();
    TempDir dir;
    ASSERT_TRUE(r.files.write(dir.path()));
    SCOPED_TRACE("round " + std::to_string(round));
    PafReadback(dir.path()).expectSound();
  }
}

TEST(GedcomDamage, RepairsKeepTheRightLinks) {
  // Cain is named a child of two families: his FAMC line picks the second.
  const StatusOr<ConversionResult> rConverted = convertGedcom(
      kHead +
          "0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 SEX M\n0 @I3@ INDI\n1 FAMC @F2@\n"
          "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I3@\n0 TRLR\n",
      "x");
  ASSERT_TRUE(rConverted) << rConverted.status().message();
  const ConversionResult& r = rConverted.value();
  TempDir dir;
  ASSERT_TRUE(r.files.write(dir.path()));
  PafReadback db(dir.path());
  // Both families claim person 3, but only the second may keep him: the first family's child list
  // must end up empty, or the two files would disagree.
  EXPECT_EQ(db.individual(3).parentsMarriageLink, 2);
  EXPECT_EQ(db.children(1), std::vector<int>{});
  EXPECT_EQ(db.children(2), std::vector<int>{3});

  // A woman recorded as husband is swapped into the wife's place, so her
  // marriages chain through the wife links.
  const StatusOr<ConversionResult> swappedConverted =
      convertGedcom(kHead +
                        "0 @I1@ INDI\n1 SEX F\n1 FAMS @F2@\n1 FAMS @F1@\n0 @I2@ INDI\n1 SEX M\n"
                        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @F2@ FAM\n1 WIFE @I1@\n0 TRLR\n",
                    "x");
  ASSERT_TRUE(swappedConverted) << swappedConverted.status().message();
  const ConversionResult& swapped = swappedConverted.value();
  TempDir dir2;
  ASSERT_TRUE(swapped.files.write(dir2.path()));
  PafReadback db2(dir2.path());
  EXPECT_EQ(db2.marriage(1).husbandLink, 2);
  EXPECT_EQ(db2.marriage(1).wifeLink, 1);
  // The chain follows the order of her FAMS lines, F2 before F1, and not the order of the family
  // records. It also takes in the marriage where she was moved from husband to wife.
  EXPECT_EQ(db2.marriagesOf(1), (std::vector<int>{2, 1}));
}

TEST(GedcomDamage, RecordsBeyondTheLimitAreDropped) {
  // 32770 individuals, each with two texts of their own: more than the
  // name file's 32767 records, and three individuals too many.
  std::string text = kHead;
  for (int i = 1; i <= 32770; ++i) {
    std::string n = std::to_string(i);
    text += "0 @I" + n + "@ INDI\n1 NAME G" + n + " /S" + n + "/\n";
  }
  // The husband is one of the three dropped individuals and the wife the last one kept, so the two
  // links test both sides of the limit.
  text += "0 @F1@ FAM\n1 HUSB @I32770@\n1 WIFE @I32767@\n0 TRLR\n";
  const StatusOr<ConversionResult> rConverted = convertGedcom(text, "big.ged");
  ASSERT_TRUE(rConverted) << rConverted.status().message();
  const ConversionResult& r = rConverted.value();
  EXPECT_EQ(r.individuals, 32767);
  EXPECT_EQ(r.issues.count(Issue::IndividualDropped), 3);
  // The 32767 individuals kept bring 65534 different texts for 32767 places, which leaves 32767
  // without one. Texts of the dropped individuals are not counted.
  EXPECT_EQ(r.issues.count(Issue::NameFileFull), 2 * 32767 - 32767);
  EXPECT_EQ(r.issues.count(Issue::BrokenPointer), 1);
  TempDir dir;
  ASSERT_TRUE(r.files.write(dir.path()));
  PafReadback db(dir.path());
  EXPECT_EQ(db.nameCount(), 32767);
  // A link to a dropped individual becomes 0, no husband, and is counted above as the one broken
  // pointer.
  EXPECT_EQ(db.marriage(1).husbandLink, 0);
  EXPECT_EQ(db.marriage(1).wifeLink, 32767);
  db.expectSound();
}

}  // namespace
}  // namespace kelvor::gedcom
