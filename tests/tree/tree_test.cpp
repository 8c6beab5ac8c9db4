// The family tree model: its calendar rule, its text pool, its soundness
// check and its cache file.
#include "tree/tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"
#include "tree/tree_cache.h"
#include "tree/tree_check.h"

namespace kelvor::tree {
namespace {

// A day or month of 0 stands for a part the date does not give, and must not make the date
// impossible.
TEST(TreeCalendar, KnowsTheDaysOfEachCalendar) {
  struct Case {
    int day, month, year;
    Calendar calendar;
    bool exists;
  };
  // The leap years carry the difference between the calendars: 1900 divides by 100 but not by 400,
  // so 29 February exists in the Julian calendar only, while 2000 divides by 400 and has it in the
  // Gregorian. For Calendar::Other no day is refused here, not even 30.2.5700.
  const Case cases[] = {
      {30, 2, 1950, Calendar::Gregorian, false}, {31, 4, 1950, Calendar::Gregorian, false},
      {31, 6, 1950, Calendar::Gregorian, false}, {30, 4, 1950, Calendar::Gregorian, true},
      {29, 2, 1900, Calendar::Gregorian, false}, {29, 2, 2000, Calendar::Gregorian, true},
      {29, 2, 1996, Calendar::Gregorian, true},  {29, 2, 1997, Calendar::Gregorian, false},
      {29, 2, 1900, Calendar::Julian, true},     {29, 2, 1901, Calendar::Julian, false},
      {30, 2, 1900, Calendar::Julian, false},    {29, 2, 0, Calendar::Gregorian, true},
      {0, 2, 1950, Calendar::Gregorian, true},   {0, 0, 1950, Calendar::Gregorian, true},
      {31, 12, 1, Calendar::Gregorian, true},    {32, 1, 1950, Calendar::Gregorian, false},
      {30, 2, 5700, Calendar::Other, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isDayOfCalendar(c.day, c.month, c.year, c.calendar), c.exists)
        << c.day << "." << c.month << "." << c.year << " " << static_cast<int>(c.calendar);
  }
}

TEST(TreeTexts, KeepsEachTextOnceTrimmed) {
  Tree tree;
  TextPool pool(tree.texts);
  bool fits = false;
  // Blanks are cut before the pool looks for an equal text, so this and the next call must give
  // the same offset.
  const Text a = pool.add("  Wałęsa ", fits);
  EXPECT_TRUE(fits);
  const Text b = pool.add("Wałęsa", fits);
  const Text c = pool.add("Walesa", fits);
  EXPECT_EQ(a.offset, b.offset);
  // Texts are equal only when their letters are: "Walesa" is not folded together with "Wałęsa".
  EXPECT_NE(a.offset, c.offset);
  EXPECT_EQ(tree.text(a), "Wałęsa");
  EXPECT_TRUE(pool.add("   ", fits).empty());
  // Thousands of further texts make the pool grow well past its first size. Earlier Text values
  // must still work afterwards, since they hold an offset and a length and no address.
  for (int i = 0; i < 5000; ++i) pool.add("text " + std::to_string(i), fits);
  EXPECT_EQ(tree.text(pool.add("text 4321", fits)), "text 4321");
  // Compares addresses, not letters, so a second copy of the same name would fail the test.
  EXPECT_EQ(tree.text(pool.add("Wałęsa", fits)).data(), tree.text(a).data());
}

// Two people, their family and its marriage.
Tree smallTree() {
  Tree t;
  TextPool pool(t.texts);
  bool fits = true;
  Individual husband, wife, child;
  husband.name.surname = pool.add("王", fits);
  wife.name.surname = pool.add("Nowak", fits);
  child.name.given = pool.add("Jan", fits);
  Event birth;
  birth.date.text = pool.add("12 JAN 1712/13", fits);
  birth.date.day = 12, birth.date.month = 1, birth.date.year = 1712, birth.date.laterYear = 1713;
  birth.date.state = DateState::Ok;
  t.events.push_back(birth);
  child.events[0] = 0;
  child.died = true;
  // Each owner reads a run of this one list, given by a start and a count: slots 0, 1 and 2 hold
  // family 0 for the husband, wife and child, and slot 3, at childrenAt, holds individual 2. The
  // numbers are indexes from 0, into families or individuals depending on the owner.
  t.links = {0, 0, 0, 2};  // the husband's, the wife's and the child's family; the child
  husband.linksAt = 0, husband.ownFamilies = 1;
  wife.linksAt = 1, wife.ownFamilies = 1;
  child.linksAt = 2, child.parentFamilies = 1;
  t.individuals = {husband, wife, child};
  Family f;
  f.husband = 0, f.wife = 1, f.childrenAt = 3, f.childCount = 1, f.divorced = true;
  t.families = {f};
  return t;
}

TEST(TreeCheck, FindsEveryIndexOutOfRange) {
  EXPECT_TRUE(checkTree(smallTree()).isOk());
  // Each damage breaks one rule of smallTree(): individuals end at 2, links at slot 3 and events
  // at 0, so wife 3, a second child at slot 4 or event 1 point past the end. The byte damages
  // break UTF-8: 0xFF occurs in no character, 0x80 continues one that never began, 0xC3 lacks its
  // second byte and 0xE2 at the very end is cut off.
  const std::function<void(Tree&)> damages[] = {
      [](Tree& t) { t.families[0].wife = 3; },
      [](Tree& t) { t.families[0].childCount = 2; },
      [](Tree& t) { t.links[3] = 7; },
      [](Tree& t) { t.individuals[0].ownFamilies = 9; },
      [](Tree& t) { t.individuals[2].events[1] = 1; },
      [](Tree& t) { t.individuals[1].name.surname.length = 1000; },
      [](Tree& t) { t.events[0].date.month = 13; },
      [](Tree& t) { t.texts[0] = '\xFF'; },
      // Past runs of eight ASCII bytes, which are passed over a word at a time.
      [](Tree& t) { t.texts[12] = '\x80'; },
      [](Tree& t) { t.texts[20] = '\xC3'; },
      [](Tree& t) { t.texts.back() = '\xE2'; },
  };
  for (const auto& damage : damages) {
    // A fresh tree for every damage, so that one fault cannot hide behind another.
    Tree t = smallTree();
    damage(t);
    EXPECT_EQ(checkTree(t).code(), Status::Code::Corruption);
  }
}

TEST(TreeCache, ReadsBackWhatItWrote) {
  kelvor::testing::TempDir dir;
  const std::string path = dir.path() + "tree.cache";
  const Tree written = smallTree();
  ASSERT_TRUE(writeTreeFile(written, 77, path).isOk());
  // The number 77 must match the one given when writing; a different one is refused, as the next
  // test shows.
  StatusOr<Tree> read = readTreeFile(path, 77);
  ASSERT_TRUE(read.isOk()) << read.status().message();
  const Tree& t = read.value();
  EXPECT_EQ(t.texts, written.texts);
  ASSERT_EQ(t.individuals.size(), 3u);
  EXPECT_EQ(t.text(t.individuals[0].name.surname), "王");
  EXPECT_TRUE(t.individuals[2].died);
  // The birth is dated 1712/13, and ages count from the later year, 1713.
  EXPECT_EQ(t.event(t.individuals[2], EventKind::Birth)->date.yearForAges(), 1713);
  EXPECT_EQ(t.children(t.families[0]).front(), 2u);
  EXPECT_TRUE(t.families[0].divorced);
  // The mask leaves the nine access bits and the set-ID and sticky bits. They must equal owner
  // read and write exactly, so any access for group or others fails.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(TreeCache, DetectsEveryDamage) {
  kelvor::testing::TempDir dir;
  const std::string path = dir.path() + "tree.cache";
  // A missing file has its own code, apart from Corruption, so a caller can tell "never written"
  // from "damaged".
  EXPECT_EQ(readTreeFile(path, 1).status().code(), Status::Code::NotFound);
  ASSERT_TRUE(writeTreeFile(smallTree(), 1, path).isOk());
  EXPECT_EQ(readTreeFile(path, 2).status().code(), Status::Code::Corruption);
  const std::string good = kelvor::testing::readText(path);
  // Each byte changed in turn, and the file cut at each length.
  for (size_t at = 0; at < good.size(); ++at) {
    std::string bad = good;
    // XOR with a nonzero value changes every byte it meets, so no round tests an undamaged file.
    bad[at] = static_cast<char>(bad[at] ^ 0x5A);
    kelvor::testing::writeText(path, bad);
    EXPECT_FALSE(readTreeFile(path, 1).isOk()) << "byte " << at;
    // The first cut, at 0, leaves an empty file, which must count as corrupt and not as missing.
    kelvor::testing::writeText(path, good.substr(0, at));
    EXPECT_EQ(readTreeFile(path, 1).status().code(), Status::Code::Corruption) << "cut " << at;
  }
  // Bytes after a complete tree are refused as well.
  kelvor::testing::writeText(path, good + "x");
  EXPECT_FALSE(readTreeFile(path, 1).isOk());
}

}  // namespace
}  // namespace kelvor::tree
