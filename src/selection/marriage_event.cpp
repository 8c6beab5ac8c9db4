/*
 * Decides whether one marriage belongs in the list and builds its entry. testMarriageEvent works
 * on the marriage in run.marriage and applies the date rule first, because the living rule may
 * have to read both spouses from the individual file.
 */
#include "selection/marriage_event.h"

#include "run/run_files.h"
#include "selection/individual_event.h"
#include "selection/living_rule.h"

namespace kelvor {

namespace {

bool livingRulesHold(const RunSettings& settings, RunState& run, const DecodedDate& date,
                     int32_t husband, int32_t wife) {
  // The order saves reads: a marriage 85 or more years back fails before any spouse is read, and a
  // dead husband spares reading the wife. Both reads share run.individual, which is fine as only
  // the yes or no is kept.
  return recentEnoughToLive(EventType::Marriages, settings.currentYear, date.year) &&
         !spouseDied(run.indivFile, run.indivCount, husband, run.individual) &&
         !spouseDied(run.indivFile, run.indivCount, wife, run.individual);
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
  // A marriage has no ID number to put here, so the text is blanked.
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
  // The number is taken before appending: with run.eventCount at 4, this entry is numbered 5.
  appendEntry(run, marriageEntry(mrin, date, marriage, run.eventCount + 1));
}

}  // namespace kelvor
