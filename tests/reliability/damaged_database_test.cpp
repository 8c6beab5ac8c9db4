// Damaged databases through whole batch runs: every run finishes with exit
// code 0, or 1 and a message, never a crash or a hang, and leaves the files
// as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "reliability_fixture.h"

namespace kelvor::testing::reliability {
namespace {

using pafwriter::individualOffset;
using pafwriter::marriageOffset;
using pafwriter::nameOffset;
using pafwriter::PafFiles;
using pafwriter::patchHeader;
using pafwriter::patchUint16;

// Runs that between them follow every chain: the deleted chains of both
// files, the sibling and marriage chains of the walks, the wife's chain of
// the married surnames, the name tree of the index.
std::vector<std::vector<std::string>> everyWalk(int32_t lastRin) {
  const std::string last = std::to_string(lastRin);
  const std::string start = std::to_string(kStartRin);
  // The event option stays first in each list, because expectEveryWalkEnds names a failing run by
  // its front element.
  return {
      {"--events=all-birthdays", "--index", "--married-names"},
      {"--events=all-marriages", "--index", "--divorced"},
      {"--events=deaths", "--ancestors=" + last, "--married-names", "--index"},
      {"--events=burials", "--descendants=1", "--index"},
      {"--events=living-marriages", "--descendants=1"},
      {"--events=all-marriages", "--ancestors=" + start, "--index"},
      {"--events=living-birthdays", "--descendants=" + start, "--no-spouses", "--married-names"},
  };
}

// Writes the files and checks every walk on them.
void expectEveryWalkEnds(const PafFiles& files, const std::string& label, int32_t lastRin = 10) {
  TempDir tmp;
  // ASSERT_TRUE returns from this helper only, so after a failed write the calling test still goes
  // on to its next damaged database.
  ASSERT_TRUE(files.write(tmp.path()));
  // One snapshot serves all the walks in this directory, so a file changed by an early walk fails
  // the checks of the later ones too.
  const PafSnapshot before = PafSnapshot::of(tmp.path());
  for (const std::vector<std::string>& options : everyWalk(lastRin)) {
    BatchResult r = runBatchWith(options, tmp.path());
    const std::string run = label + " / " + options.front();
    // Both codes are accepted because a walk may pass the damage by or run into it; the next check
    // asks for a message whenever the code is not 0.
    EXPECT_TRUE(r.code == 0 || r.code == 1) << run;
    EXPECT_TRUE(r.code == 0 || !r.err.empty()) << run;
    EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before) << run;
    EXPECT_TRUE(noWorkFiles(tmp.path())) << run;
  }
}

// The byte offsets of the links that the walks follow.
constexpr size_t kSurnameLink = 0;
constexpr size_t kNextSibling = 74;
constexpr size_t kFirstMarriage = 76;
constexpr size_t kParentsMarriage = 78;
// In a deleted marriage these two bytes hold the link to the next deleted one, as kSurnameLink
// does for individuals, so the deleted marriage chain is looped through this offset.
constexpr size_t kHusband = 0;
constexpr size_t kWife = 2;
constexpr size_t kFirstChild = 4;
// Husband and wife each have a marriage chain with its own link, so one can be looped while the
// other stays as it was.
constexpr size_t kHusbandNext = 23;
constexpr size_t kWifeNext = 25;
constexpr size_t kSmaller = 0;
constexpr size_t kGreater = 19;

TEST(DamagedDatabase, CyclesAndLinksPastTheEnd) {
  const PafFiles sound = familyDatabase().build();
  struct Case {
    const char* label;
    std::function<void(PafFiles&)> damage;
  };
  // The three helpers return the damage as a function to be run later on a copy. They must capture
  // by value, since their parameters are gone by then. For example, indiv(9, kNextSibling, 9)
  // writes 9 at byte 74 of RIN 9, so the sibling after 9 is 9 again.
  auto indiv = [](int rin, size_t field, uint16_t value) {
    return [=](PafFiles& f) { patchUint16(f.indiv, individualOffset(rin) + field, value); };
  };
  auto marr = [](int mrin, size_t field, uint16_t value) {
    return [=](PafFiles& f) { patchUint16(f.marr, marriageOffset(mrin) + field, value); };
  };
  auto name = [](int record, size_t field, uint16_t value) {
    return [=](PafFiles& f) { patchUint16(f.name, nameOffset(record) + field, value); };
  };
  const Case cases[] = {
      // The deleted individual (RIN 6) and marriage (MRIN 5) lead back to
      // themselves, and a deleted chain runs into live records.
      {"deleted individual chain loops", indiv(6, kSurnameLink, 6)},
      {"deleted marriage chain loops", marr(5, kHusband, 5)},
      {"deleted individual chain runs through the living",
       [](PafFiles& f) {
         // The header gives 10 records with the deleted chain starting at 6. The chain then goes
         // from 6 to the living RIN 1 and on through the surname link of RIN 1, which lies in the
         // same two bytes.
         patchUint16(f.indiv, individualOffset(6), 1);
         patchHeader(f.indiv, 10, 6);
       }},
      {"sibling chain loops", indiv(5, kNextSibling, 4)},
      {"child is their own next sibling", indiv(9, kNextSibling, 9)},
      {"husband's marriages loop", marr(2, kHusbandNext, 1)},
      {"wife's marriages loop (married surnames)", marr(3, kWifeNext, 3)},
      {"marriage is its own child's",
       [](PafFiles& f) {
         patchUint16(f.marr, marriageOffset(3) + kFirstChild, 4);  // William his own son
       }},
      {"son is his own grandfather",
       [](PafFiles& f) { patchUint16(f.indiv, individualOffset(1) + kParentsMarriage, 3); }},
      {"name tree loops at the root", name(1, kGreater, 1)},
      {"name tree loops below",
       [](PafFiles& f) {
         // Records 2 and 3 both lead back to the root, one by each kind of link, so a walk has to
         // notice the repeat on the smaller and on the greater side.
         patchUint16(f.name, nameOffset(2) + kSmaller, 1);
         patchUint16(f.name, nameOffset(3) + kGreater, 1);
       }},
      {"links past the end everywhere",
       [](PafFiles& f) {
         for (int rin = 1; rin <= 10; ++rin) {
           // The bare offset is written size_t{2} because the elements of a braced list in a
           // range-for must all have one type; a plain 2 would be an int and not compile.
           for (size_t field :
                {kSurnameLink, size_t{2}, kNextSibling, kFirstMarriage, kParentsMarriage}) {
             patchUint16(f.indiv, individualOffset(rin) + field, 65535);
           }
         }
         for (int mrin = 1; mrin <= 5; ++mrin) {
           for (size_t field : {kHusband, kWife, kFirstChild, kHusbandNext, kWifeNext}) {
             patchUint16(f.marr, marriageOffset(mrin) + field, 60000);
           }
         }
       }},
      {"links to the header slot",
       [](PafFiles& f) {
         // Record numbers start at 1, so a link of 0 followed as if it were a record would land on
         // the header. Only one side of each relation is changed here; the records that point the
         // other way keep their links.
         patchUint16(f.indiv, individualOffset(4) + kParentsMarriage, 0);
         patchUint16(f.marr, marriageOffset(1) + kFirstChild, 0);
         patchUint16(f.marr, marriageOffset(3) + kHusband, 0);
       }},
      {"counts past the end of the files",
       [](PafFiles& f) {
         patchHeader(f.indiv, 60000, 0);
         patchHeader(f.marr, 60000, 0);
         patchHeader(f.name, 60000, 0);
         // 59999 is below the patched count of 60000 but far beyond the ten individuals and five
         // marriages stored, so a check against the count alone lets it through and only the real
         // file length can stop it.
         patchUint16(f.indiv, individualOffset(10) + kFirstMarriage, 59999);
       }},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so damage does not add up from case to case.
    PafFiles files = sound;
    c.damage(files);
    expectEveryWalkEnds(files, c.label);
  }
}

TEST(DamagedDatabase, HeaderCountsOfEveryKind) {
  const PafFiles sound = familyDatabase().build();
  struct Count {
    const char* label;
    std::function<void(std::vector<uint8_t>&)> write;
  };
  const Count counts[] = {
      {"0", [](std::vector<uint8_t>& b) { patchHeader(b, 0, 0); }},
      {"huge", [](std::vector<uint8_t>& b) { patchHeader(b, 2147483647, 2147483647); }},
      {"negative", [](std::vector<uint8_t>& b) { patchHeader(b, -5, -1); }},
      {"beyond 32 bits",
       [](std::vector<uint8_t>& b) {
         // One blank and 20 nines overwrite the first 21 bytes. std::copy works in place and does
         // not lengthen the vector, so the file must already hold that many.
         const std::string digits = " 99999999999999999999";
         std::copy(digits.begin(), digits.end(), b.begin());
       }},
      {"not numeric",
       [](std::vector<uint8_t>& b) {
         // Again 21 bytes, with the words starting at bytes 1 and 11.
         const std::string text = " ten       eleven    ";
         std::copy(text.begin(), text.end(), b.begin());
       }},
      {"binary",
       [](std::vector<uint8_t>& b) {
         // The values run from 0xF0 to 0xFF and then wrap in the cast: i = 16 gives 0x00 and i =
         // 20 gives 0x04, so the header has both high bytes and a zero byte in it.
         for (int i = 0; i < 21; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(0xF0 + i);
       }},
  };
  for (const Count& count : counts) {
    for (int file = 0; file < 3; ++file) {
      PafFiles files = sound;
      // The number in the failure label follows this order: 0 is the name file, 1 the individuals,
      // 2 the marriages. The reference is to the copy, so the sound files stay as built.
      std::vector<uint8_t>& bytes = file == 0 ? files.name : file == 1 ? files.indiv : files.marr;
      count.write(bytes);
      expectEveryWalkEnds(
          files, std::string("header ") + count.label + " in file " + std::to_string(file));
    }
  }
}

// Every length of every file, from empty to whole: a cut in the middle of
// a header, of a record, or of a name.
TEST(DamagedDatabase, FilesTruncatedAtEveryLength) {
  const PafFiles sound = familyDatabase().build();
  for (int file = 0; file < 3; ++file) {
    const size_t whole = (file == 0 ? sound.name : file == 1 ? sound.indiv : sound.marr).size();
    // The lengths go from 0 to one byte less than the whole file, and the other two files stay
    // complete.
    for (size_t length = 0; length < whole; ++length) {
      PafFiles files = sound;
      std::vector<uint8_t>& bytes = file == 0 ? files.name : file == 1 ? files.indiv : files.marr;
      bytes.resize(length);
      TempDir tmp;
      // This stands in the test body itself, so a failed write ends the whole test and not just
      // one length.
      ASSERT_TRUE(files.write(tmp.path()));
      const PafSnapshot before = PafSnapshot::of(tmp.path());
      const std::string label =
          "file " + std::to_string(file) + " cut to " + std::to_string(length);
      // These three walks run once for every byte length of each file, so an option list added
      // here multiplies the time of the test by that many runs.
      for (const auto& options :
           {std::vector<std::string>{"--events=all-birthdays", "--index", "--married-names"},
            std::vector<std::string>{"--events=all-marriages", "--descendants=1", "--index"},
            std::vector<std::string>{"--events=deaths", "--ancestors=9"}}) {
        BatchResult r = runBatchWith(options, tmp.path());
        EXPECT_TRUE(r.code == 0 || (r.code == 1 && !r.err.empty())) << label << options.front();
        EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before) << label;
        EXPECT_TRUE(noWorkFiles(tmp.path())) << label;
      }
    }
  }
}

// A line of 32767 generations, father to son: both walks go its whole
// length without running out of stack.
TEST(DamagedDatabase, ThirtyTwoThousandGenerations) {
  // Each generation after the first brings a mother as well, which makes 32767 + 32766 = 65533
  // individuals, close to the 65535 that a two-byte link can hold.
  const int generations = 32767;
  pafwriter::PafDatabase db;
  int father = db.addPerson(
      pafwriter::Person{.surname = "LONG", .given1 = "Adam", .birthDate = "1 JAN 1700"});
  for (int i = 1; i < generations; ++i) {
    // The mothers have no birth date, so they add no line to the birthday lists although the
    // ancestor walk meets them; the counts expected below rely on this.
    int mother = db.addPerson(pafwriter::Person{.surname = "WIFE", .given1 = "Eve", .sex = 'F'});
    int son = db.addPerson(
        pafwriter::Person{.surname = "LONG", .given1 = "Son", .birthDate = "2 FEB 1750"});
    db.addMarriage(pafwriter::Marriage{
        .husband = father, .wife = mother, .date = "3 MAR 1740", .children = {son}});
    // The son is the husband of the next marriage. After the loop this holds the last son, from
    // whom the ancestor walks start.
    father = son;
  }
  TempDir tmp;
  ASSERT_TRUE(db.write(tmp.path()));
  const std::string last = std::to_string(father);
  struct Walk {
    std::vector<std::string> options;
    size_t lines;  // of the list on standard output
  };
  // Every man has a birth date, giving 32767 birthdays. Every man but the last has one dated
  // marriage, giving 32766. Both directions must find the same number, so a walk cut short shows
  // as missing lines.
  const Walk walks[] = {
      {{"--events=all-birthdays", "--ancestors=" + last}, size_t(generations)},
      {{"--events=all-birthdays", "--descendants=1", "--no-spouses"}, size_t(generations)},
      {{"--events=all-marriages", "--ancestors=" + last}, size_t(generations - 1)},
      {{"--events=all-marriages", "--descendants=1"}, size_t(generations - 1)},
  };
  for (const Walk& walk : walks) {
    BatchResult r = runBatchWith(walk.options, tmp.path());
    // A failed run stops the test here with its message, since counting the lines of an incomplete
    // list would say nothing more.
    ASSERT_EQ(r.code, 0) << walk.options.front() << ": " << r.err;
    // The heading takes four lines.
    EXPECT_EQ(static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n')), walk.lines + 4)
        << walk.options.front() << " " << walk.options.back();
  }
}

}  // namespace
}  // namespace kelvor::testing::reliability
