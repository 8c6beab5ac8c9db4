// Reads a written PAF database back for the GEDCOM tests, through the
// program's own readers, and checks that it is sound: every link in range,
// every chain ending within the number of records, the name file a binary
// search tree rooted at record 1, nobody their own ancestor.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paf/paf_date.h"
#include "paf/paf_files.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace kelvor::testing {

// Keeps the two record files open and reads individuals and marriages from them on request, while
// the name file is held whole in memory. The chain methods and expectSound() are built on these
// single reads. Record 0 of each file is its header, so RINs, MRINs and name links count from 1.
class PafReadback {
 public:
  explicit PafReadback(const std::string& dir) : dir_(dir) {
    indivHeader_ = readPafHeader(dir, kIndividualFileName).value();
    marrHeader_ = readPafHeader(dir, kMarriageFileName).value();
    indiv_.open(dir, kIndividualFileName, kIndividualRecordLength);
    marr_.open(dir, kMarriageFileName, kMarriageRecordLength);
    names_ = readBytes(findFileInDirectory(dir, kNameFileName));
    // A file shorter than one 21-byte record has no complete header, and the name count then stays
    // 0.
    if (names_.size() >= 21) nameCount_ = decodePafHeader(names_.data()).recordCount;
  }

  int individualCount() const { return indivHeader_.recordCount; }
  int marriageCount() const { return marrHeader_.recordCount; }
  int nameCount() const { return nameCount_; }

  IndividualRecord individual(int rin) {
    IndividualRecord r;
    readIndividual(indiv_, rin, r);
    return r;
  }
  MarriageRecord marriage(int mrin) {
    MarriageRecord r;
    readMarriage(marr_, mrin, r);
    return r;
  }

  // The text of a name link: bytes 2-18 of its 21-byte record up to the
  // first zero byte; empty for link 0 or out of range.
  std::string name(int link) const {
    // The record must lie within the header's count and also within the bytes really read: link 1
    // occupies bytes 21 to 41, so it needs a file of at least 42 bytes.
    if (link < 1 || link > nameCount_ || static_cast<size_t>(link + 1) * 21 > names_.size())
      return {};
    // Skips the two bytes of the link to the smaller name. A text may fill all 17 bytes without a
    // zero byte after it.
    const uint8_t* p = names_.data() + static_cast<size_t>(link) * 21 + 2;
    size_t n = 0;
    while (n < 17 && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
  }
  std::vector<std::string> places(const std::array<int32_t, 4>& links) const {
    // Has four entries in every case, with an empty string for a link that is 0.
    return {name(links[0]), name(links[1]), name(links[2]), name(links[3])};
  }

  // RINs of the marriage's children, following the sibling chain.
  std::vector<int> children(int mrin) {
    std::vector<int> out;
    int c = marriage(mrin).firstChildLink;
    // The bound lets a looping chain give one entry more than there are people: with 3 people it
    // stops at 4. expectSound() relies on that extra entry to recognise a loop.
    for (int steps = 0; linkInRange(c, individualCount()) && steps <= individualCount(); ++steps) {
      out.push_back(c);
      c = individual(c).nextSiblingLink;
    }
    return out;
  }

  // MRINs of the person's own marriages, following the chain by sex.
  std::vector<int> marriagesOf(int rin) {
    std::vector<int> out;
    const IndividualRecord p = individual(rin);
    int m = p.firstMarriageLink;
    // Same bound as in children(): a loop shows as one entry too many.
    for (int steps = 0; linkInRange(m, marriageCount()) && steps <= marriageCount(); ++steps) {
      out.push_back(m);
      const MarriageRecord r = marriage(m);
      if (p.sexChar() == 'M') {
        m = r.husbandNextMarriageLink;
      } else if (p.sexChar() == 'F') {
        m = r.wifeNextMarriageLink;
      } else {
        // Without a sex of M or F there is no telling which of the two next links belongs to this
        // person, so only the first marriage is returned.
        break;
      }
    }
    return out;
  }

  // Returns void because the fatal ASSERT macros need it. File sizes are checked first, then links
  // and chains record by record, and last the ancestry, from the parent links gathered on the way.
  void expectSound() {
    ASSERT_TRUE(indiv_.isOpen());
    ASSERT_TRUE(marr_.isOpen());
    const int people = individualCount();
    const int families = marriageCount();
    // 32767 is the largest signed 16-bit number.
    EXPECT_LE(people, 32767);
    EXPECT_LE(families, 32767);
    EXPECT_LE(nameCount_, 32767);
    // One more than the count, for the header record.
    EXPECT_EQ(indiv_.recordsInFile(), people + 1);
    EXPECT_EQ(marr_.recordsInFile(), families + 1);
    EXPECT_EQ(names_.size(), static_cast<size_t>(nameCount_ + 1) * 21);
    expectNameTree();
    // Indexed by RIN; element 0 is unused.
    std::vector<int> parents(static_cast<size_t>(people + 1), 0);
    for (int rin = 1; rin <= people; ++rin) {
      const IndividualRecord p = individual(rin);
      SCOPED_TRACE("RIN " + std::to_string(rin));
      EXPECT_NE(p.sexChar(), 'D');
      // Only the upper end is checked, so 0, meaning no link, passes.
      for (int link : {p.surnameLink, p.given1Link, p.given2Link, p.given3Link, p.titleLink}) {
        EXPECT_LE(link, nameCount_);
      }
      for (const auto* places : {&p.birthPlaceLinks, &p.christeningPlaceLinks, &p.deathPlaceLinks,
                                 &p.burialPlaceLinks}) {
        for (int link : *places) EXPECT_LE(link, nameCount_);
      }
      EXPECT_LE(p.nextSiblingLink, people);
      EXPECT_LE(p.firstMarriageLink, families);
      EXPECT_LE(p.parentsMarriageLink, families);
      parents[static_cast<size_t>(rin)] = p.parentsMarriageLink;
      std::vector<int> own = marriagesOf(rin);
      EXPECT_LE(own.size(), static_cast<size_t>(families));
      for (int m : own) {
        const MarriageRecord r = marriage(m);
        // A chain that strays into the marriages of somebody else fails here.
        EXPECT_TRUE(r.husbandLink == rin || r.wifeLink == rin) << "MRIN " << m;
      }
    }
    for (int mrin = 1; mrin <= families; ++mrin) {
      const MarriageRecord m = marriage(mrin);
      SCOPED_TRACE("MRIN " + std::to_string(mrin));
      EXPECT_LE(m.husbandLink, people);
      EXPECT_LE(m.wifeLink, people);
      EXPECT_TRUE(m.husbandLink == 0 || m.husbandLink != m.wifeLink);
      std::vector<int> kids = children(mrin);
      EXPECT_LE(kids.size(), static_cast<size_t>(people));
      // A person has a single parents link, so a child hanging in the chains of two marriages
      // fails for one of them.
      for (int c : kids) EXPECT_EQ(individual(c).parentsMarriageLink, mrin) << "child " << c;
    }
    expectNoOwnAncestor(parents);
  }

 private:
  void expectNameTree() {
    if (nameCount_ == 0) return;
    // Walk from record 1 with an explicit stack, carrying the bounds each
    // subtree's texts must lie within.
    struct Item {
      int record;
      std::string low, high;  // upper-cased bounds, empty = none
    };
    std::vector<Item> stack = {{1, "", ""}};
    std::vector<bool> seen(static_cast<size_t>(nameCount_ + 1), false);
    int visited = 0;
    while (!stack.empty()) {
      Item item = stack.back();
      stack.pop_back();
      ASSERT_TRUE(item.record >= 1 && item.record <= nameCount_);
      // Fatal because a link back to an earlier record would otherwise keep the walk going for
      // ever.
      ASSERT_FALSE(seen[static_cast<size_t>(item.record)]) << "record " << item.record << " twice";
      seen[static_cast<size_t>(item.record)] = true;
      ++visited;
      std::string text = upper(name(item.record));
      if (!item.low.empty()) {
        // Both bounds are inclusive, so texts equal apart from case may stand on either side.
        EXPECT_LE(item.low, text);
      }
      if (!item.high.empty()) {
        EXPECT_LE(text, item.high);
      }
      const uint8_t* p = names_.data() + static_cast<size_t>(item.record) * 21;
      // Links are 16 bits with the low byte first: bytes 2C 01 make 300.
      int smaller = p[0] | p[1] << 8;
      int greater = p[19] | p[20] << 8;
      // The smaller side keeps the lower bound and takes this text as its upper one; the greater
      // side does the reverse.
      if (smaller != 0) stack.push_back({smaller, item.low, text});
      if (greater != 0) stack.push_back({greater, text, item.high});
    }
    // As no record is visited twice, equality means that none is cut off from the root.
    EXPECT_EQ(visited, nameCount_);
  }

  void expectNoOwnAncestor(const std::vector<int>& parents) {
    const int people = individualCount();
    // 0 is not yet seen, 1 is on the path now being followed, 2 is finished with all ancestors.
    std::vector<char> state(static_cast<size_t>(people + 1), 0);
    // Each entry is a person and the number of parents already tried, 0 for the husband next, 1
    // for the wife. The explicit stack keeps long lines of descent from using up the call stack.
    std::vector<std::pair<int, int>> stack;
    for (int root = 1; root <= people; ++root) {
      if (state[static_cast<size_t>(root)] != 0) continue;
      state[static_cast<size_t>(root)] = 1;
      stack.emplace_back(root, 0);
      while (!stack.empty()) {
        // A copy, so k keeps its value from before the increment and stays valid when the stack
        // grows.
        auto [p, k] = stack.back();
        stack.back().second++;
        int m = parents[static_cast<size_t>(p)];
        if (k >= 2 || !linkInRange(m, marriageCount())) {
          state[static_cast<size_t>(p)] = 2;
          stack.pop_back();
          continue;
        }
        const MarriageRecord r = marriage(m);
        int q = k == 0 ? r.husbandLink : r.wifeLink;
        // Finished ancestors are skipped, so shared ones are followed once only.
        if (!linkInRange(q, people) || state[static_cast<size_t>(q)] == 2) continue;
        // State 1 means the path has come back to itself. If 7 is the father of 5 and 5 the father
        // of 7, starting at 5 reaches 7 and then 5 again.
        ASSERT_NE(state[static_cast<size_t>(q)], 1) << "RIN " << q << " is their own ancestor";
        state[static_cast<size_t>(q)] = 1;
        stack.emplace_back(q, 0);
      }
    }
  }

  static std::string upper(std::string s) {
    // Changes ASCII letters only, whatever the locale; accented bytes are compared as they are.
    for (char& c : s) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
  }

  std::string dir_;
  PafFileHeader indivHeader_;
  PafFileHeader marrHeader_;
  PafFile indiv_;
  PafFile marr_;
  std::vector<uint8_t> names_;
  int nameCount_ = 0;
};

}  // namespace kelvor::testing
