#include "selection/married_surname.h"

namespace kelvor {

namespace {

// The husband of the latest-dated marriage on the wife's chain, or 0.
int32_t latestHusband(RunState& run, int32_t firstMarriage) {
  bool found = false;
  PafDate best{};
  int32_t husband = 0;
  int32_t link = firstMarriage;
  for (int32_t steps = 0; linkInRange(link, run.marrCount) && steps < run.marrCount; ++steps) {
    readMarriage(run.marrFile, link, run.marriage);
    // Byte-wise unsigned comparison: the year sits in the leading bits, so
    // the greater field is the later date.
    if (!found || run.marriage.marriageDate > best) {
      found = true;
      best = run.marriage.marriageDate;
      husband = run.marriage.husbandLink;
    }
    link = run.marriage.wifeNextMarriageLink;
  }
  return husband;
}

}  // namespace

int32_t marriedSurnameLink(RunContext& context, RunState& run, const EventEntry& entry) {
  return marriedSurnameLink(context, run, entry.recordNumber(), entry.sexMarkOrMarriedSurname());
}

int32_t marriedSurnameLink(RunContext& context, RunState& run, int32_t rin, int32_t sexMark) {
  const RunSettings& settings = context.settings();
  if (!settings.marriedNames || settings.eventType == EventType::Marriages || sexMark != 1) {
    return 0;
  }
  if (!linkInRange(rin, run.indivCount)) return 0;
  readIndividual(run.indivFile, rin, run.individual);
  int32_t husband = latestHusband(run, run.individual.firstMarriageLink);
  if (!linkInRange(husband, run.indivCount)) return 0;
  readIndividual(run.indivFile, husband, run.individual);
  return run.individual.surnameLink;
}

}  // namespace kelvor
