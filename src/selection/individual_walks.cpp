#include "selection/individual_walks.h"

#include <algorithm>

#include "selection/family_walk.h"
#include "selection/individual_event.h"
#include "selection/walk_count.h"

namespace kelvor {

namespace {

// Individuals that can be visited: in range of INDIV2.DAT and of the flags.
int32_t walkableCount(const RunState& run) {
  return std::min<int32_t>(run.indivCount, static_cast<int32_t>(run.recordFlags.size()) - 1);
}

// The visits of the descendant walk of individuals: each individual is
// counted, marked and tested when entered; spouses are tested each time a
// marriage is met and never marked.
class DescendantRules {
 public:
  DescendantRules(RunContext& context, RunState& run)
      : context_(context), run_(run), people_(walkableCount(run)) {}

  int32_t people() const { return people_; }

  // A deleted individual ends its branch.
  bool enter(int32_t rin, DescendantFrame& frame) {
    if (!linkInRange(rin, people_)) return false;
    readIndividual(run_.indivFile, rin, run_.individual);
    if (run_.individual.sexChar() == 'D' || run_.recordFlags[rin] != 0) return false;
    countWalkVisit(context_, run_);
    frame.sex = run_.individual.sexChar();
    frame.nextMarriage = run_.individual.firstMarriageLink;
    run_.recordFlags[rin] = 1;
    testIndividualEvent(context_, run_, rin);
    return true;
  }

  bool takeMarriage(DescendantFrame& frame, int32_t& firstChild) {
    if (!linkInRange(frame.nextMarriage, run_.marrCount) ||
        frame.marriageSteps++ >= run_.marrCount) {
      return false;
    }
    readMarriage(run_.marrFile, frame.nextMarriage, run_.marriage);
    const MarriageRecord& marriage = run_.marriage;
    const int32_t spouse = spouseOf(run_, frame.rin, frame.sex, marriage);
    frame.nextMarriage = nextMarriageOf(run_, frame.rin, frame.sex, frame.nextMarriage, marriage);
    firstChild = marriage.firstChildLink;
    if (context_.settings().includeSpouses && linkInRange(spouse, people_)) {
      testIndividualEvent(context_, run_, spouse);
    }
    return true;
  }

 private:
  RunContext& context_;
  RunState& run_;
  const int32_t people_;
};

}  // namespace

void walkAncestors(RunContext& context, RunState& run, int32_t rin) {
  walkParentLines(run, rin, walkableCount(run), [&](int32_t r) {
    readIndividual(run.indivFile, r, run.individual);
    int32_t parents = run.individual.parentsMarriageLink;
    if (run.recordFlags[r] != 0) return false;
    countWalkVisit(context, run);
    run.recordFlags[r] = 1;
    testIndividualEvent(context, run, r);
    if (!linkInRange(parents, run.marrCount)) return false;
    readMarriage(run.marrFile, parents, run.marriage);
    return true;
  });
}

void walkDescendants(RunContext& context, RunState& run, int32_t rin) {
  DescendantRules rules(context, run);
  DescendantWalk<DescendantRules>(run, rules, rules.people()).walk(rin);
}

}  // namespace kelvor
