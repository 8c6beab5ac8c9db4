#include "selection/marriage_walks.h"

#include <algorithm>
#include <vector>

#include "selection/marriage_event.h"
#include "selection/walk_screen.h"

namespace kelvor {

namespace {

// Marriages that can be visited: in range of MARR2.DAT and of the flags.
int32_t walkableCount(const RunState& run) {
  return std::min<int32_t>(run.marrCount, static_cast<int32_t>(run.recordFlags.size()) - 1);
}

// Reads marriage `mrin`; true when it has not been met yet and is not
// deleted, after counting, marking and testing it.
bool visitMarriage(Context& context, RunState& run, int32_t mrin) {
  readMarriage(run.marrFile, mrin, run.marriage);
  if (run.recordFlags[mrin] != 0 || run.marriage.status() == 'D') return false;
  countWalkVisit(context, run);
  run.recordFlags[mrin] = 1;
  // The test reads this marriage again, so the buffer still holds it after.
  testMarriageEvent(context, run, mrin);
  return true;
}

// One individual of the descendant walk whose marriages are being walked:
// the marriage to take next and, inside a marriage, the child whose
// marriages are walked next (0 when the marriage has no child left).
struct DescendantFrame {
  char sex = 0;
  int32_t nextMarriage = 0;
  int32_t child = 0;
  bool childWalked = false;
  int32_t childSteps = 0;
};

class DescendantMarriageWalk {
 public:
  DescendantMarriageWalk(Context& context, RunState& run)
      : context_(context), run_(run), marriages_(walkableCount(run)) {}

  void run(int32_t rin) {
    enter(rin);
    while (!frames_.empty() && !run_.workFileFailed) step();
  }

 private:
  void enter(int32_t rin) {
    if (!linkInRange(rin, run_.indivCount)) return;
    readIndividual(run_.indivFile, rin, run_.individual);
    DescendantFrame frame;
    frame.sex = run_.individual.sexChar();
    frame.nextMarriage = run_.individual.firstMarriageLink;
    frames_.push_back(frame);
  }

  void step() {
    DescendantFrame& frame = frames_.back();
    if (frame.child != 0) {
      if (!frame.childWalked) {
        frame.childWalked = true;
        enter(frame.child);  // may add a frame: `frame` is not used after this
        return;
      }
      // The record buffer was overwritten by the child's walk: read the
      // child again for its sibling link.
      readIndividual(run_.indivFile, frame.child, run_.individual);
      frame.child = nextChild(frame, run_.individual.nextSiblingLink);
      return;
    }
    int32_t mrin = frame.nextMarriage;
    if (!linkInRange(mrin, marriages_) || !visitMarriage(context_, run_, mrin)) {
      frames_.pop_back();
      return;
    }
    const MarriageRecord& marriage = run_.marriage;
    if (frame.sex == 'M') {
      frame.nextMarriage = marriage.husbandNextMarriageLink;
    } else if (frame.sex == 'F') {
      frame.nextMarriage = marriage.wifeNextMarriageLink;
    } else {
      frame.nextMarriage = 0;
    }
    frame.childSteps = 0;
    frame.child = nextChild(frame, marriage.firstChildLink);
  }

  int32_t nextChild(DescendantFrame& frame, int32_t link) {
    frame.childWalked = false;
    if (!linkInRange(link, run_.indivCount) || frame.childSteps++ >= run_.indivCount) return 0;
    return link;
  }

  Context& context_;
  RunState& run_;
  const int32_t marriages_;
  std::vector<DescendantFrame> frames_;
};

}  // namespace

void walkAncestorMarriages(Context& context, RunState& run, int32_t rin) {
  const int32_t marriages = walkableCount(run);
  // Individuals whose parents' marriage is still to visit; the father is
  // pushed after the mother so that his side is walked before hers.
  std::vector<int32_t> pending{rin};
  while (!pending.empty() && !run.workFileFailed) {
    int32_t r = pending.back();
    pending.pop_back();
    if (!linkInRange(r, run.indivCount)) continue;
    readIndividual(run.indivFile, r, run.individual);
    int32_t parents = run.individual.parentsMarriageLink;
    if (!linkInRange(parents, marriages) || !visitMarriage(context, run, parents)) continue;
    int32_t father = run.marriage.husbandLink;
    int32_t mother = run.marriage.wifeLink;
    if (linkInRange(mother, run.indivCount)) pending.push_back(mother);
    if (linkInRange(father, run.indivCount)) pending.push_back(father);
  }
}

void walkDescendantMarriages(Context& context, RunState& run, int32_t rin) {
  DescendantMarriageWalk(context, run).run(rin);
}

}  // namespace kelvor
