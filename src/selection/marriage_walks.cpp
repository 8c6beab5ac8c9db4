#include "selection/marriage_walks.h"

#include <algorithm>

#include "selection/family_walk.h"
#include "selection/marriage_event.h"
#include "selection/walk_count.h"

namespace kelvor {

namespace {

// Marriages that can be visited: in range of MARR2.DAT and of the flags.
int32_t walkableCount(const RunState& run) {
  return std::min<int32_t>(run.marrCount, static_cast<int32_t>(run.recordFlags.size()) - 1);
}

// Reads marriage `mrin`; true when it has not been met yet and is not
// deleted, after counting, marking and testing it.
bool visitMarriage(RunContext& context, RunState& run, int32_t mrin) {
  readMarriage(run.marrFile, mrin, run.marriage);
  if (run.recordFlags[mrin] != 0 || run.marriage.status() == 'D') return false;
  countWalkVisit(context, run);
  run.recordFlags[mrin] = 1;
  // The test reads this marriage again, so the buffer still holds it after.
  testMarriageEvent(context, run, mrin);
  return true;
}

// The visits of the descendant walk of marriages: individuals are only
// passed through; a marriage already met, or a deleted one, ends the
// chain it is in.
class DescendantMarriageRules {
 public:
  DescendantMarriageRules(RunContext& context, RunState& run)
      : context_(context), run_(run), marriages_(walkableCount(run)) {}

  bool enter(int32_t rin, DescendantFrame& frame) {
    if (!linkInRange(rin, run_.indivCount)) return false;
    readIndividual(run_.indivFile, rin, run_.individual);
    frame.sex = run_.individual.sexChar();
    frame.nextMarriage = run_.individual.firstMarriageLink;
    return true;
  }

  bool takeMarriage(DescendantFrame& frame, int32_t& firstChild) {
    const int32_t mrin = frame.nextMarriage;
    if (!linkInRange(mrin, marriages_) || !visitMarriage(context_, run_, mrin)) return false;
    frame.nextMarriage = nextMarriageOf(run_, frame.rin, frame.sex, mrin, run_.marriage);
    firstChild = run_.marriage.firstChildLink;
    return true;
  }

 private:
  RunContext& context_;
  RunState& run_;
  const int32_t marriages_;
};

}  // namespace

void walkAncestorMarriages(RunContext& context, RunState& run, int32_t rin) {
  const int32_t marriages = walkableCount(run);
  walkParentLines(run, rin, run.indivCount, [&](int32_t r) {
    readIndividual(run.indivFile, r, run.individual);
    int32_t parents = run.individual.parentsMarriageLink;
    return linkInRange(parents, marriages) && visitMarriage(context, run, parents);
  });
}

void walkDescendantMarriages(RunContext& context, RunState& run, int32_t rin) {
  DescendantMarriageRules rules(context, run);
  DescendantWalk<DescendantMarriageRules>(run, rules, run.indivCount).walk(rin);
}

}  // namespace kelvor
