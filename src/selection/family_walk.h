// What the individual walks and the marriage walks share: the explicit
// stack of a depth-first family walk and its child cursor. What a walk
// visits, marks and tests stays with the walk (its Rules).
//
// Both walks follow the order of the classic recursive walk, because that
// order decides how equal date keys enter the sort, and keep their own
// stack instead of recursing, so a line of 32767 generations is walked like
// any other.
#pragma once

#include <cstdint>
#include <vector>

#include "paf/paf_files.h"
#include "run/run_state.h"

namespace kelvor {

// The next marriage along the chain of the individual's own sex; a sex
// that is neither "M" nor "F" has no chain beyond its first marriage.
inline int32_t nextMarriageOfSex(char sex, const MarriageRecord& marriage) {
  if (sex == 'M') return marriage.husbandNextMarriageLink;
  if (sex == 'F') return marriage.wifeNextMarriageLink;
  return 0;
}

// The marriage after `mrin` of individual `rin`: along the chain of the
// individual's sex in a PAF database, the next in the individual's own
// list in a tree, where a person of no known sex, or one who is the wife in
// one family and the husband in another, has all their marriages.
inline int32_t nextMarriageOf(const RunState& run, int32_t rin, char sex, int32_t mrin,
                              const MarriageRecord& marriage) {
  if (const LinkedRecords* linked = run.marrFile.linked()) return linked->nextMarriage(rin, mrin);
  return nextMarriageOfSex(sex, marriage);
}

// The spouse of individual `rin` in `marriage`: by the individual's sex in
// a PAF database (none for a sex that is neither "M" nor "F"), the other
// partner in a tree.
inline int32_t spouseOf(const RunState& run, int32_t rin, char sex,
                        const MarriageRecord& marriage) {
  if (run.marrFile.linked() != nullptr) {
    return marriage.husbandLink == rin ? marriage.wifeLink : marriage.husbandLink;
  }
  if (sex == 'M') return marriage.wifeLink;
  if (sex == 'F') return marriage.husbandLink;
  return 0;
}

// The child after `child` of marriage `mrin`: the child's next-sibling link
// in a PAF database (read into run.individual), the next in the family's
// list in a tree.
inline int32_t nextChildOf(RunState& run, int32_t mrin, int32_t child) {
  if (const LinkedRecords* linked = run.indivFile.linked()) return linked->nextChild(mrin, child);
  readIndividual(run.indivFile, child, run.individual);
  return run.individual.nextSiblingLink;
}

// One individual of a descendant walk whose marriages are being walked:
// the marriage to take next and, inside a marriage, the child whose
// descendants are walked next (0 when the marriage has no child left).
struct DescendantFrame {
  int32_t rin = 0;
  int32_t id = 0;     // this individual's marriage chain
  int32_t chain = 0;  // the child chain of the marriage being walked
  char sex = 0;
  int32_t nextMarriage = 0;
  int32_t marriage = 0;  // the marriage whose children are walked
  int32_t child = 0;
  bool childWalked = false;
  int32_t marriageSteps = 0;
  int32_t childSteps = 0;
};

// The descendants of an individual: marriage by marriage, each marriage's
// children in sibling order, each child's descendants before the next
// child.
//
// Damaged links cannot make the walk run on: a marriage chain or a sibling
// chain ends at its first repeat, a marriage is taken at most twice (once
// from each spouse, as in a sound database) and an individual stands in a
// sibling chain at most twice (the chain of a marriage taken twice). So the
// whole walk takes at most a small multiple of the records in steps
// (run.walkSteps), however the links are damaged, and a sound database is
// walked exactly as before.
//
// Rules supplies the visits:
//   bool enter(int32_t rin, DescendantFrame& frame)
//     reads the individual and, when its marriages are to be walked, fills
//     frame.sex and frame.nextMarriage and returns true;
//   bool takeMarriage(DescendantFrame& frame, int32_t& firstChild)
//     takes the marriage frame.nextMarriage: false ends the individual's
//     chain; otherwise sets frame.nextMarriage to the one after it and
//     firstChild to its first child.
template <typename Rules>
class DescendantWalk {
 public:
  DescendantWalk(RunState& run, Rules& rules, int32_t childLimit)
      : run_(run),
        rules_(rules),
        childLimit_(childLimit),
        marriageChain_(static_cast<size_t>(run.marrCount) + 1, 0),
        marriageTakes_(static_cast<size_t>(run.marrCount) + 1, 0),
        childChain_(static_cast<size_t>(childLimit > 0 ? childLimit : 0) + 1, 0),
        childSteps_(static_cast<size_t>(childLimit > 0 ? childLimit : 0) + 1, 0) {}

  void walk(int32_t rin) {
    enter(rin);
    while (!frames_.empty() && takeStep(run_)) step();
  }

 private:
  static constexpr uint8_t kMostUses = 2;

  void enter(int32_t rin) {
    takeStep(run_);  // a stop is seen by the walk's loop
    DescendantFrame frame;
    frame.rin = rin;
    frame.id = ++lastChain_;
    if (rules_.enter(rin, frame)) frames_.push_back(frame);
  }

  void step() {
    DescendantFrame& frame = frames_.back();
    if (frame.child != 0) {
      if (!frame.childWalked) {
        frame.childWalked = true;
        enter(frame.child);  // may add a frame: `frame` is not used after this
        return;
      }
      // The record buffer was overwritten by the child's walk: the child is
      // read again for its sibling link.
      frame.child = nextChild(frame, nextChildOf(run_, frame.marriage, frame.child));
      return;
    }
    int32_t firstChild = 0;
    const int32_t taken = frame.nextMarriage;
    if (!marriageTakable(frame) || !rules_.takeMarriage(frame, firstChild)) {
      frames_.pop_back();
      return;
    }
    frame.marriage = taken;
    frame.childSteps = 0;
    frame.chain = ++lastChain_;
    frame.child = nextChild(frame, firstChild);
  }

  // False when the next marriage repeats one of this chain, or has been
  // taken from both spouses already. Links out of range are left to Rules.
  bool marriageTakable(const DescendantFrame& frame) {
    const int32_t m = frame.nextMarriage;
    if (!linkInRange(m, run_.marrCount)) return true;
    const auto at = static_cast<size_t>(m);
    if (marriageChain_[at] == frame.id || marriageTakes_[at] >= kMostUses) return false;
    marriageChain_[at] = frame.id;
    ++marriageTakes_[at];
    return true;
  }

  // The child cursor: the next child to walk, or 0 at the end of the chain.
  int32_t nextChild(DescendantFrame& frame, int32_t link) {
    frame.childWalked = false;
    if (!linkInRange(link, childLimit_) || frame.childSteps++ >= childLimit_) return 0;
    const auto at = static_cast<size_t>(link);
    if (childChain_[at] == frame.chain || childSteps_[at] >= kMostUses) return 0;
    childChain_[at] = frame.chain;
    ++childSteps_[at];
    return link;
  }

  RunState& run_;
  Rules& rules_;
  const int32_t childLimit_;
  int32_t lastChain_ = 0;
  // Per marriage and per individual: the chain that met it last and how
  // often it was met.
  std::vector<int32_t> marriageChain_;
  std::vector<uint8_t> marriageTakes_;
  std::vector<int32_t> childChain_;
  std::vector<uint8_t> childSteps_;
  std::vector<DescendantFrame> frames_;
};

// The ancestors of an individual, depth first: the individual, then the
// father's whole line, then the mother's. `visitParents(rin)` is the walk's
// visit of one individual in range of `people`: true when the walk goes on
// to the parents, whose marriage it has left in run.marriage.
template <typename VisitParents>
void walkParentLines(RunState& run, int32_t rin, int32_t people, VisitParents visitParents) {
  // Individuals still to visit; the father is pushed after the mother so
  // that his whole line is walked before hers.
  std::vector<int32_t> pending{rin};
  while (!pending.empty() && takeStep(run)) {
    int32_t r = pending.back();
    pending.pop_back();
    if (!linkInRange(r, people) || !visitParents(r)) continue;
    int32_t father = run.marriage.husbandLink;
    int32_t mother = run.marriage.wifeLink;
    if (linkInRange(mother, people)) pending.push_back(mother);
    if (linkInRange(father, people)) pending.push_back(father);
  }
}

}  // namespace kelvor
