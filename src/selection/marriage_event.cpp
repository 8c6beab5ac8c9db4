#include "selection/marriage_event.h"

#include "run/run_files.h"
#include "selection/individual_event.h"

namespace kelvor {

namespace {

// A couple married this many years ago is taken to be no longer living.
constexpr int kMarriageLivingYears = 85;

// Never reads record 0 (the header) as a person: a missing spouse has no
// dates at all.
bool spouseHasNoDeath(RunState& run, int32_t link) {
  if (!linkInRange(link, run.indivCount)) return true;
  readIndividual(run.indivFile, link, run.individual);
  return decodePafDate(run.individual.deathDate).empty() &&
         decodePafDate(run.individual.burialDate).empty();
}

bool livingRulesHold(const RunSettings& settings, RunState& run, const DecodedDate& date,
                     int32_t husband, int32_t wife) {
  return settings.currentYear - date.year < kMarriageLivingYears &&
         spouseHasNoDeath(run, husband) && spouseHasNoDeath(run, wife);
}

}  // namespace

EventEntry marriageEntry(int32_t mrin, const DecodedDate& date, const MarriageRecord& marriage,
                         int32_t entryNumber) {
  EventEntry entry;
  entry.fields = {makeDateKey(date),
                  mrin,
                  marriage.husbandLink,
                  marriage.wifeLink,
                  marriage.status() == 'Y' ? 1 : 0,
                  0,
                  entryNumber,
                  0};
  entry.text.fill(' ');
  return entry;
}

void testMarriageEvent(RunContext& context, RunState& run, int32_t mrin) {
  const RunSettings& settings = context.settings();
  readMarriage(run.marrFile, mrin, run.marriage);
  // The living rule reads the spouses into the shared individual buffer;
  // the marriage buffer stays as it is.
  const MarriageRecord& marriage = run.marriage;
  DecodedDate date = decodePafDate(marriage.marriageDate);
  if (!eventDateQualifies(settings, date)) return;
  if (settings.livingOnly &&
      !livingRulesHold(settings, run, date, marriage.husbandLink, marriage.wifeLink)) {
    return;
  }
  if (marriage.status() == 'Y' && !settings.showDivorced) return;
  appendEntry(run, marriageEntry(mrin, date, marriage, run.eventCount + 1));
}

}  // namespace kelvor
