/*
 * Turns the link lines of the family and individual records into one consistent FamilyLinks. The
 * families are read first and settle the spouses and who claims which child; each individual's own
 * lines then only order their marriages and choose among those claims. After that, loops in the
 * ancestry are cut, and last the children lists are trimmed to the parents each person kept. The
 * passes share the members of Linker and must run in the order run() gives them, because each one
 * reads what the earlier ones filled in.
 */
#include "gedcom/gedcom_families.h"

#include <algorithm>
#include <utility>

namespace kelvor::gedcom {

namespace {

// Good for one run, since run() moves links_ out. Persons and families are named by record number,
// so `sex` needs an entry for each individual record.
class Linker {
 public:
  Linker(const LinkLines& families, const LinkLines& individuals, const XrefTable& xrefs,
         const std::vector<char>& sex, IssueCounts& issues)
      : families_(families), individuals_(individuals), xrefs_(xrefs), sex_(sex), issues_(issues) {
    links_.husband.assign(families.records(), -1);
    links_.wife.assign(families.records(), -1);
    links_.children.assign(families.records(), {});
    links_.marriages.assign(individuals.records(), {});
    childOf_.assign(individuals.records(), {});
  }

  FamilyLinks run() {
    // Going through the families in ascending order leaves each childOf_ list sorted, which the
    // duplicate test in readFamily and the binary search in readIndividual both rely on.
    for (size_t f = 0; f < families_.records(); ++f) readFamily(static_cast<int>(f));
    spouseOf_.assign(individuals_.records(), {});
    for (size_t f = 0; f < families_.records(); ++f) {
      for (int p : {links_.husband[f], links_.wife[f]}) {
        if (p >= 0) spouseOf_[static_cast<size_t>(p)].push_back(static_cast<int>(f));
      }
    }
    // No person has index -1, so at the start no family counts as listed for anyone.
    marriageMark_.assign(families_.records(), -1);
    // readIndividual appends to parentFamily_, so persons must be taken in index order, each once.
    for (size_t p = 0; p < individuals_.records(); ++p) readIndividual(static_cast<int>(p));
    breakCycles();
    // A child stays only in the family kept as their parents'.
    for (size_t f = 0; f < links_.children.size(); ++f) {
      std::vector<int>& children = links_.children[f];
      // This has to follow breakCycles, which may set a parent family to -1. If families 2 and 5
      // both claim person 7 and 5 was kept, 7 is erased from the list of 2; if 7 was cut from
      // their parents, from both.
      children.erase(
          std::remove_if(
              children.begin(), children.end(),
              [&](int c) { return parentFamily_[static_cast<size_t>(c)] != static_cast<int>(f); }),
          children.end());
    }
    return std::move(links_);
  }

 private:
  // Person index of a pointer value, -1 (and counted) when it leads nowhere.
  int person(const LinkLine& line) {
    const int p = xrefs_.individual(line.xref);
    if (p < 0) issues_.add(Issue::BrokenPointer, line.line);
    return p;
  }

  int family(const LinkLine& line) {
    const int f = xrefs_.family(line.xref);
    if (f < 0) issues_.add(Issue::BrokenPointer, line.line);
    return f;
  }

  // The first valid pointer wins: with HUSB lines for 3 and then 4, 3 stays and 4 is counted as
  // extra. Refusing the person in the other slot keeps husband and wife different. A negative p
  // was already counted by person().
  void setSpouse(int& slot, int p, int other, int64_t line) {
    if (p < 0) return;
    if (p == slot || p == other) {
      issues_.add(Issue::SpouseTwice, line);
    } else if (slot >= 0) {
      issues_.add(Issue::ExtraSpouse, line);
    } else {
      slot = p;
    }
  }

  void readFamily(int f) {
    int& husband = links_.husband[static_cast<size_t>(f)];
    int& wife = links_.wife[static_cast<size_t>(f)];
    std::vector<int>& children = links_.children[static_cast<size_t>(f)];
    for (const LinkLine* it = families_.begin(static_cast<size_t>(f));
         it != families_.end(static_cast<size_t>(f)); ++it) {
      const LinkLine& line = *it;
      if (line.tag == LinkTag::Husband) setSpouse(husband, person(line), wife, line.line);
      if (line.tag == LinkTag::Wife) setSpouse(wife, person(line), husband, line.line);
      if (line.tag != LinkTag::Child) continue;
      int c = person(line);
      if (c < 0) continue;
      // Families are read in ascending order, so if f already claims this child it can only be the
      // last entry; looking at back() is enough.
      std::vector<int>& claims = childOf_[static_cast<size_t>(c)];
      if (!claims.empty() && claims.back() == f) {
        issues_.add(Issue::ChildTwiceInFamily, line.line);
        continue;
      }
      children.push_back(c);
      claims.push_back(f);
    }
    // PAF follows a person's marriages by their sex; a woman recorded as
    // the husband (or a man as the wife) would send the walk down the
    // other spouse's chain.
    auto is = [&](int p, char s) { return p >= 0 && sex_[static_cast<size_t>(p)] == s; };
    // Two women or two men are left as they are, and so is a couple where one sex is unknown. A
    // lone 'F' husband becomes the wife and leaves the husband at -1, and a lone 'M' wife the
    // reverse. Both names are references into links_, so the swap changes the result itself.
    if ((is(husband, 'F') && (wife < 0 || is(wife, 'M'))) || (husband < 0 && is(wife, 'M'))) {
      std::swap(husband, wife);
      issues_.add(Issue::SpousesSwapped, families_.recordLine(static_cast<size_t>(f)));
    }
  }

  // One mark per family is enough to keep out duplicates, because all the marriages of one person
  // are added before the next person's begin.
  void addMarriage(int p, int f) {
    if (marriageMark_[static_cast<size_t>(f)] == p) return;
    marriageMark_[static_cast<size_t>(f)] = p;
    links_.marriages[static_cast<size_t>(p)].push_back(f);
  }

  bool isSpouse(int p, int f) const {
    return links_.husband[static_cast<size_t>(f)] == p || links_.wife[static_cast<size_t>(f)] == p;
  }

  // Without a usable FAMC line the first family in the file that claims the person is kept; the
  // first FAMC line that a family confirms overrides it, and later ones change nothing.
  void readIndividual(int p) {
    std::vector<int>& claimed = childOf_[static_cast<size_t>(p)];
    int chosen = claimed.empty() ? -1 : claimed.front();
    bool famcChose = false;
    for (const LinkLine* it = individuals_.begin(static_cast<size_t>(p));
         it != individuals_.end(static_cast<size_t>(p)); ++it) {
      const LinkLine& line = *it;
      int f = family(line);
      if (f < 0) continue;
      if (line.tag == LinkTag::OwnFamily) {
        if (!isSpouse(p, f)) {
          issues_.add(Issue::OneSidedLink, line.line);
        } else {
          addMarriage(p, f);
        }
      } else if (!std::binary_search(claimed.begin(), claimed.end(), f)) {
        issues_.add(Issue::OneSidedLink, line.line);
      } else if (!famcChose) {
        chosen = f;
        famcChose = true;
      }
    }
    // Families already listed through FAMS lines are skipped by their mark, so only the ones left
    // out are appended.
    for (int f : spouseOf_[static_cast<size_t>(p)]) addMarriage(p, f);
    if (claimed.size() > 1) {
      // Counts the claims beyond the one that can be kept: three families give 2.
      issues_.add(Issue::ChildInTwoFamilies, individuals_.recordLine(static_cast<size_t>(p)),
                  static_cast<int64_t>(claimed.size() - 1));
    }
    parentFamily_.push_back(chosen);
  }

  // Depth-first walk up the parent links with an explicit stack; a parent
  // met again on the current path closes a cycle, which is broken by
  // cutting the person from their parents.
  void breakCycles() {
    const size_t n = parentFamily_.size();
    std::vector<char> state(n, 0);           // 0 unseen, 1 on the path, 2 done
    std::vector<std::pair<int, int>> stack;  // person, next parent to visit (0, 1)
    for (size_t root = 0; root < n; ++root) {
      if (state[root] != 0) continue;
      state[root] = 1;
      stack.emplace_back(static_cast<int>(root), 0);
      while (!stack.empty()) {
        const int p = stack.back().first;
        // Both values are copied out and the counter advanced before anything is pushed, since
        // emplace_back may move the stack's storage.
        const int k = stack.back().second++;
        const int f = parentFamily_[static_cast<size_t>(p)];
        if (k >= 2 || f < 0) {
          state[static_cast<size_t>(p)] = 2;
          stack.pop_back();
          continue;
        }
        const int q =
            k == 0 ? links_.husband[static_cast<size_t>(f)] : links_.wife[static_cast<size_t>(f)];
        // Everyone above a finished person has been walked already, so no cycle can run through
        // them to the current path.
        if (q < 0 || state[static_cast<size_t>(q)] == 2) continue;
        if (state[static_cast<size_t>(q)] == 1) {
          // The link to both parents goes, not just the one that closed the loop. The next round
          // then finds no family and pops this person, so they are counted once.
          parentFamily_[static_cast<size_t>(p)] = -1;
          issues_.add(Issue::OwnAncestor, individuals_.recordLine(static_cast<size_t>(p)));
          continue;
        }
        state[static_cast<size_t>(q)] = 1;
        stack.emplace_back(q, 0);
      }
    }
  }

  const LinkLines& families_;
  const LinkLines& individuals_;
  const XrefTable& xrefs_;
  const std::vector<char>& sex_;
  IssueCounts& issues_;
  FamilyLinks links_;
  std::vector<std::vector<int>> childOf_;   // families whose CHIL lines name the person
  std::vector<std::vector<int>> spouseOf_;  // families naming the person as a spouse
  std::vector<int> marriageMark_;           // per family, the last person it was listed for
  std::vector<int> parentFamily_;           // the one kept, -1 = none
};

}  // namespace

// Must be called before the lines of its record are added: the record reaches from this index to
// the start of the next one. A record without links gets equal begin and end.
void LinkLines::startRecord(int64_t line) {
  starts_.push_back(static_cast<uint32_t>(lines_.size()));
  recordLines_.push_back(line);
}

FamilyLinks linkFamilies(const LinkLines& families, const LinkLines& individuals,
                         const XrefTable& xrefs, const std::vector<char>& sex,
                         IssueCounts& issues) {
  return Linker(families, individuals, xrefs, sex, issues).run();
}

}  // namespace kelvor::gedcom
