/*
 * Guards the sample family stored in the source tree. The first two tests compare its bytes with
 * fresh generator output and check that the generator gives equal results twice. The remaining
 * tests share a fixture that loads the headers and all individual and marriage records into
 * vectors before each test, then follows the links between them. They check that links agree in
 * both directions, that dates are plausible, that names can be found, and that the special cases
 * the sample is meant to offer are present.
 */
#include "support/sample_family.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "paf/names.h"
#include "paf/paf_files.h"
#include "support/temp_dir.h"

namespace kelvor {
namespace {

// The directory comes from a macro set at build time. The closing slash is needed because file
// names are appended directly.
const std::string kCommitted = std::string(KELVOR_SOURCE_DIR) + "/samples/family/";

TEST(SampleFamily, CommittedFilesMatchTheGenerator) {
  testing::TempDir dir;
  ASSERT_TRUE(pafwriter::writeSampleFamily(dir.path()));
  for (const char* name : {kNameFileName, kIndividualFileName, kMarriageFileName}) {
    const std::vector<uint8_t> committed = testing::readBytes(kCommitted + name);
    // An empty result is treated as a missing file, and the test stops there instead of reporting
    // a misleading difference.
    ASSERT_FALSE(committed.empty()) << kCommitted << name << " is missing";
    // Comparing inside EXPECT_TRUE keeps the file bytes out of the failure message, leaving just
    // the advice on regenerating.
    EXPECT_TRUE(committed == testing::readBytes(dir.file(name)))
        << name << " differs from the generator's output; regenerate with "
        << "./build/make_sample samples/family/";
  }
}

TEST(SampleFamily, GeneratorIsRepeatable) {
  const pafwriter::PafFiles a = pafwriter::buildSampleFamily().build();
  const pafwriter::PafFiles b = pafwriter::buildSampleFamily().build();
  EXPECT_TRUE(a.name == b.name && a.indiv == b.indiv && a.marr == b.marr);
}

// The committed sample read through the program's own readers.
class Sample : public ::testing::Test {
 protected:
  void SetUp() override {
    // The headers come first because their record counts set the vector sizes and the loop limits
    // below.
    indivHeader_ = readPafHeader(kCommitted, kIndividualFileName).value();
    marrHeader_ = readPafHeader(kCommitted, kMarriageFileName).value();
    names_.open(kCommitted);
    PafFile indiv, marr;
    ASSERT_TRUE(indiv.open(kCommitted, kIndividualFileName, kIndividualRecordLength));
    ASSERT_TRUE(marr.open(kCommitted, kMarriageFileName, kMarriageRecordLength));
    // Record numbers start at 1, so one extra element lets them serve directly as indexes. Element
    // 0 is never filled from the file.
    people_.resize(static_cast<size_t>(indivHeader_.recordCount) + 1);
    marriages_.resize(static_cast<size_t>(marrHeader_.recordCount) + 1);
    for (int32_t r = 1; r <= indivHeader_.recordCount; ++r) readIndividual(indiv, r, person(r));
    for (int32_t m = 1; m <= marrHeader_.recordCount; ++m) readMarriage(marr, m, marriage(m));
  }

  // There is no range check, so a link must be tested, or known to be valid, before it is passed
  // here.
  IndividualRecord& person(int32_t rin) { return people_[static_cast<size_t>(rin)]; }
  MarriageRecord& marriage(int32_t mrin) { return marriages_[static_cast<size_t>(mrin)]; }
  bool live(int32_t rin) { return person(rin).sexChar() != 'D'; }

  std::vector<int32_t> ownMarriages(int32_t rin) {
    std::vector<int32_t> out;
    const char sex = person(rin).sexChar();
    // A marriage lies on two chains, one for each spouse, and the person's sex decides which next
    // link to follow. The size test stops a circular chain: it lets an eleventh entry in and then
    // ends, which is still well above the three that FamiliesAreConsistent allows.
    for (int32_t m = person(rin).firstMarriageLink;
         linkInRange(m, marrHeader_.recordCount) && out.size() <= 10;) {
      out.push_back(m);
      m = sex == 'M' ? marriage(m).husbandNextMarriageLink : marriage(m).wifeNextMarriageLink;
    }
    return out;
  }

  std::vector<int32_t> children(int32_t mrin) {
    std::vector<int32_t> out;
    // Children hang on one chain, from the marriage's first child through each child's next
    // sibling. A circular chain ends after 21 entries.
    for (int32_t c = marriage(mrin).firstChildLink;
         linkInRange(c, indivHeader_.recordCount) && out.size() <= 20;) {
      out.push_back(c);
      c = person(c).nextSiblingLink;
    }
    return out;
  }

  std::vector<int32_t> deletedChain(const PafFileHeader& header, bool individuals) {
    std::vector<int32_t> out;
    for (int32_t r = header.firstDeletedRecord;
         linkInRange(r, header.recordCount) &&
         out.size() <= static_cast<size_t>(header.recordCount);) {
      out.push_back(r);
      // In a deleted record the first link no longer names a surname or a husband but holds the
      // number of the next deleted record.
      r = individuals ? person(r).surnameLink : marriage(r).husbandLink;
    }
    return out;
  }

  std::set<int32_t> grandparents(int32_t rin) {
    std::set<int32_t> out;
    const int32_t pm = person(rin).parentsMarriageLink;
    if (pm == 0) return out;
    for (int32_t parent : {marriage(pm).husbandLink, marriage(pm).wifeLink}) {
      const int32_t gm = parent == 0 ? 0 : person(parent).parentsMarriageLink;
      if (gm == 0) continue;
      out.insert({marriage(gm).husbandLink, marriage(gm).wifeLink});
    }
    // An unknown grandparent was inserted as 0. If it stayed, two people who each lack a
    // grandparent would seem to share one and count as cousins.
    out.erase(0);
    return out;
  }

  PafFileHeader indivHeader_, marrHeader_;
  NameFile names_;
  std::vector<IndividualRecord> people_;
  std::vector<MarriageRecord> marriages_;
};

TEST_F(Sample, FamiliesAreConsistent) {
  ASSERT_GE(indivHeader_.recordCount, 300);
  ASSERT_LE(indivHeader_.recordCount, 400);
  for (int32_t m = 1; m <= marrHeader_.recordCount; ++m) {
    // This check must come before the links are used, because the husband link of a deleted
    // marriage is part of the deleted chain and not a person.
    if (marriage(m).status() == 'D') continue;
    for (int32_t c : children(m)) EXPECT_EQ(person(c).parentsMarriageLink, m) << "child " << c;
    for (int32_t spouse : {marriage(m).husbandLink, marriage(m).wifeLink}) {
      if (spouse == 0) continue;
      const std::vector<int32_t> own = ownMarriages(spouse);
      // The link has to hold in both directions: a marriage that names a spouse must also be
      // reachable from that spouse's own chain. The second loop checks the opposite direction.
      EXPECT_NE(std::find(own.begin(), own.end(), m), own.end()) << "marriage " << m;
    }
  }
  for (int32_t r = 1; r <= indivHeader_.recordCount; ++r) {
    if (!live(r)) continue;
    const std::vector<int32_t> own = ownMarriages(r);
    EXPECT_LE(own.size(), 3u) << "RIN " << r;
    for (int32_t m : own) {
      EXPECT_TRUE(marriage(m).husbandLink == r || marriage(m).wifeLink == r) << "RIN " << r;
    }
  }
}

TEST_F(Sample, LivesAreInOrder) {
  auto year = [](const PafDate& d) { return decodePafDate(d).year; };
  for (int32_t r = 1; r <= indivHeader_.recordCount; ++r) {
    const IndividualRecord& p = person(r);
    if (!live(r)) continue;
    const int born = year(p.birthDate), died = year(p.deathDate);
    // An unknown year decodes as 0, so this also requires a birth year for every person who is not
    // deleted.
    EXPECT_GT(born, 1700) << r;
    EXPECT_TRUE(died == 0 || died >= born) << r;
    EXPECT_TRUE(year(p.burialDate) == 0 || year(p.burialDate) >= died) << r;
    const int32_t pm = p.parentsMarriageLink;
    if (pm == 0) continue;
    EXPECT_GE(born, year(marriage(pm).marriageDate)) << r;
    for (int32_t parent : {marriage(pm).husbandLink, marriage(pm).wifeLink}) {
      // Ages are differences of calendar years, so the real age may be almost a year less than 17.
      EXPECT_GE(born - year(person(parent).birthDate), 17) << r;
      const int parentDied = year(person(parent).deathDate);
      // A father may die before the birth of his child, hence the one year of slack: for a child
      // born in 1850, a death in 1849 passes and one in 1848 fails.
      EXPECT_TRUE(parentDied == 0 || parentDied >= born - 1) << r;
    }
  }
  for (int32_t m = 1; m <= marrHeader_.recordCount; ++m) {
    if (marriage(m).status() == 'D') continue;
    const int wed = year(marriage(m).marriageDate);
    EXPECT_EQ(person(marriage(m).husbandLink).sexChar(), 'M') << m;
    EXPECT_EQ(person(marriage(m).wifeLink).sexChar(), 'F') << m;
    for (int32_t spouse : {marriage(m).husbandLink, marriage(m).wifeLink}) {
      // Someone born in 1850 may marry from 1868 on. A marriage without a year fails too, as 0
      // minus the birth year is negative.
      EXPECT_GE(wed - year(person(spouse).birthDate), 18) << m;
      const int died = year(person(spouse).deathDate);
      EXPECT_TRUE(died == 0 || died >= wed) << m;
    }
  }
}

TEST_F(Sample, EveryNameIsFoundInTheTree) {
  ASSERT_GT(names_.recordCount(), 50);
  for (int32_t n = 1; n <= names_.recordCount(); ++n) {
    // Getting the same number back proves more than that the text can be found: if two records
    // held the same text, the search could return only one of them and the other would fail.
    EXPECT_EQ(findNameRecord(names_, readNameText(names_, n)), n) << n;
  }
  // The search ignores case, while the stored spelling comes back unchanged.
  const int32_t longName = findNameRecord(names_, "WINTERCOMBE-HALEY");
  ASSERT_NE(longName, 0);
  EXPECT_EQ(readNameText(names_, longName), "Wintercombe-Haley");
}

TEST_F(Sample, SpansSixGenerationsAndMoreOnTheDeletedChains) {
  // Parents always have lower RINs than their children.
  std::vector<int> depth(people_.size(), 1);
  int deepest = 0;
  for (int32_t r = 1; r <= indivHeader_.recordCount; ++r) {
    const int32_t pm = person(r).parentsMarriageLink;
    if (pm != 0) {
      for (int32_t parent : {marriage(pm).husbandLink, marriage(pm).wifeLink}) {
        // Someone without parents has depth 1, and a child is one deeper than the deeper parent:
        // depths 3 and 1 give 4. A single pass is enough because both parents' depths are already
        // final.
        if (parent != 0) depth[r] = std::max(depth[r], depth[parent] + 1);
      }
    }
    deepest = std::max(deepest, depth[r]);
  }
  EXPECT_GE(deepest, 6);

  const std::vector<int32_t> deletedPeople = deletedChain(indivHeader_, true);
  EXPECT_GE(deletedPeople.size(), 2u);
  for (int32_t r : deletedPeople) EXPECT_FALSE(live(r)) << r;
  const std::vector<int32_t> deletedMarriages = deletedChain(marrHeader_, false);
  ASSERT_GE(deletedMarriages.size(), 1u);
  for (int32_t m : deletedMarriages) EXPECT_EQ(marriage(m).status(), 'D') << m;
}

TEST_F(Sample, HoldsTheSpecialFamilies) {
  bool manTwice = false, womanTwice = false, divorce = false, cousins = false;
  for (int32_t r = 1; r <= indivHeader_.recordCount; ++r) {
    if (!live(r) || ownMarriages(r).size() < 2) continue;
    manTwice = manTwice || person(r).sexChar() == 'M';
    womanTwice = womanTwice || person(r).sexChar() == 'F';
  }
  for (int32_t m = 1; m <= marrHeader_.recordCount; ++m) {
    // Status 'Y' marks a divorce. It is noted before the skip below, so a marriage without a
    // husband still counts.
    divorce = divorce || marriage(m).status() == 'Y';
    if (marriage(m).status() == 'D' || marriage(m).husbandLink == 0) continue;
    const std::set<int32_t> a = grandparents(marriage(m).husbandLink);
    const std::set<int32_t> b = grandparents(marriage(m).wifeLink);
    // One grandparent in common is enough to count the couple as cousins.
    for (int32_t g : a) cousins = cousins || b.count(g) != 0;
  }
  EXPECT_TRUE(manTwice);
  EXPECT_TRUE(womanTwice);
  EXPECT_TRUE(divorce);
  EXPECT_TRUE(cousins);
}

TEST_F(Sample, HoldsTheSpecialRecords) {
  int threeGiven = 0, withId = 0, living = 0, fourPlaces = 0, fewerPlaces = 0;
  int noDay = 0, noMonth = 0, before = 0, about = 0, after = 0;
  std::set<std::string> titles;
  for (int32_t r = 1; r <= indivHeader_.recordCount; ++r) {
    const IndividualRecord& p = person(r);
    if (!live(r)) continue;
    threeGiven += p.given3Link != 0;
    withId += p.idNumberText() != std::string(10, ' ');
    if (p.titleLink != 0) titles.insert(readNameText(names_, p.titleLink));
    const DecodedDate birth = decodePafDate(p.birthDate);
    // A person counts as living when born after 1930 with no death date at all.
    living += birth.year > 1930 && decodePafDate(p.deathDate).empty();
    const int places = static_cast<int>(std::count_if(
        p.birthPlaceLinks.begin(), p.birthPlaceLinks.end(), [](int32_t l) { return l != 0; }));
    fourPlaces += places == 4;
    fewerPlaces += places > 0 && places < 4;
    for (const PafDate& d : {p.birthDate, p.christeningDate, p.deathDate, p.burialDate}) {
      const DecodedDate dd = decodePafDate(d);
      // An absent date is all zeros, and its qualifier bits would then read as "before". Skipping
      // dates without a year keeps these out of the counts.
      if (dd.year == 0) continue;
      noDay += dd.day == 0 && dd.month != 0;
      noMonth += dd.month == 0;
      // The low two bits of the third byte hold the qualifier: 0 for BEF, 1 for ABT, 2 for a plain
      // date and 3 for AFT. A plain 12 JAN 1900 has 0xB2 there, giving 2, which is not counted.
      const int qualifier = d[2] & 3;
      before += qualifier == 0;
      about += qualifier == 1;
      after += qualifier == 3;
    }
  }
  EXPECT_GE(threeGiven, 1);
  EXPECT_GE(withId, 10);
  EXPECT_GE(living, 10);
  EXPECT_GE(fourPlaces, 10);
  EXPECT_GE(fewerPlaces, 5);
  EXPECT_GE(noDay, 3);
  EXPECT_GE(noMonth, 3);
  EXPECT_GE(before, 2);
  EXPECT_GE(about, 2);
  EXPECT_GE(after, 2);
  // Unlike the minimum counts above, this is an exact match, so adding another title to the sample
  // means changing this set.
  EXPECT_EQ(titles, (std::set<std::string>{"Dr", "Jr", "Sr"}));
}

}  // namespace
}  // namespace kelvor
