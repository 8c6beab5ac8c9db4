#include "selection/individual_walks.h"

#include <algorithm>
#include <vector>

#include "selection/individual_event.h"
#include "selection/walk_screen.h"

namespace kelvor {

namespace {

// Individuals that can be visited: in range of INDIV2.DAT and of the flags.
int32_t walkableCount(const RunState& run) {
  return std::min<int32_t>(run.indivCount, static_cast<int32_t>(run.recordFlags.size()) - 1);
}

// One individual of the descendant walk whose marriages are being walked:
// the marriage to take next and, inside a marriage, the child whose
// descendants are walked next (0 when the marriage has no child left).
struct DescendantFrame {
  char sex = 0;
  int32_t nextMarriage = 0;
  int32_t child = 0;
  bool childWalked = false;
  int32_t marriageSteps = 0;
  int32_t childSteps = 0;
};

class DescendantWalk {
 public:
  DescendantWalk(Context& context, RunState& run)
      : context_(context), run_(run), people_(walkableCount(run)) {}

  void run(int32_t rin) {
    enter(rin);
    while (!frames_.empty() && !run_.workFileFailed) step();
  }

 private:
  // The start of the visit of one individual, up to its first marriage.
  void enter(int32_t rin) {
    if (!linkInRange(rin, people_)) return;
    readIndividual(run_.indivFile, rin, run_.individual);
    if (run_.individual.sexChar() == 'D' || run_.recordFlags[rin] != 0) return;
    countWalkVisit(context_, run_);
    DescendantFrame frame;
    frame.sex = run_.individual.sexChar();
    frame.nextMarriage = run_.individual.firstMarriageLink;
    run_.recordFlags[rin] = 1;
    testIndividualEvent(context_, run_, rin);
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
    if (!linkInRange(frame.nextMarriage, run_.marrCount) ||
        frame.marriageSteps++ >= run_.marrCount) {
      frames_.pop_back();
      return;
    }
    startMarriage(frame);
  }

  void startMarriage(DescendantFrame& frame) {
    readMarriage(run_.marrFile, frame.nextMarriage, run_.marriage);
    const MarriageRecord& marriage = run_.marriage;
    int32_t spouse = 0;
    int32_t next = 0;
    if (frame.sex == 'M') {
      spouse = marriage.wifeLink;
      next = marriage.husbandNextMarriageLink;
    } else if (frame.sex == 'F') {
      spouse = marriage.husbandLink;
      next = marriage.wifeNextMarriageLink;
    }
    int32_t firstChild = marriage.firstChildLink;
    frame.nextMarriage = next;
    frame.childSteps = 0;
    frame.child = nextChild(frame, firstChild);
    if (context_.settings().includeSpouses && linkInRange(spouse, people_)) {
      testIndividualEvent(context_, run_, spouse);
    }
  }

  int32_t nextChild(DescendantFrame& frame, int32_t link) {
    frame.childWalked = false;
    if (!linkInRange(link, people_) || frame.childSteps++ >= people_) return 0;
    return link;
  }

  Context& context_;
  RunState& run_;
  const int32_t people_;
  std::vector<DescendantFrame> frames_;
};

}  // namespace

void walkAncestors(Context& context, RunState& run, int32_t rin) {
  const int32_t people = walkableCount(run);
  // Individuals still to visit; the father is pushed after the mother so
  // that his whole line is walked before her.
  std::vector<int32_t> pending{rin};
  while (!pending.empty() && !run.workFileFailed) {
    int32_t r = pending.back();
    pending.pop_back();
    if (!linkInRange(r, people)) continue;
    readIndividual(run.indivFile, r, run.individual);
    int32_t parents = run.individual.parentsMarriageLink;
    if (run.recordFlags[r] != 0) continue;
    countWalkVisit(context, run);
    run.recordFlags[r] = 1;
    testIndividualEvent(context, run, r);
    if (!linkInRange(parents, run.marrCount)) continue;
    readMarriage(run.marrFile, parents, run.marriage);
    int32_t father = run.marriage.husbandLink;
    int32_t mother = run.marriage.wifeLink;
    if (linkInRange(mother, people)) pending.push_back(mother);
    if (linkInRange(father, people)) pending.push_back(father);
  }
}

void walkDescendants(Context& context, RunState& run, int32_t rin) {
  DescendantWalk(context, run).run(rin);
}

}  // namespace kelvor
