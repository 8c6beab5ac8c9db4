/*
 * Derives the facts in steps: entryFacts reads the records an entry links to, individualFacts adds
 * the christening, and both end in eventFactsWith, which applies the living rule to the year and
 * the known deaths.
 */
#include "report/entry_facts.h"

#include "selection/individual_event.h"
#include "selection/living_rule.h"

namespace kelvor {

EventFacts eventFactsWith(const RunSettings& settings, const EventEntry& entry, bool died) {
  EventFacts facts;
  facts.kind = settings.eventType;
  // The year is the last four decimal digits of the key, so a key ending in 1875 gives 1875.
  facts.year = static_cast<int>(entry.dateKey() % 10000);
  const bool recent = recentEnoughToLive(settings.eventType, settings.currentYear,
                                         static_cast<int16_t>(facts.year));
  facts.living =
      !died && recent &&
      (settings.eventType == EventType::Birthdays || settings.eventType == EventType::Marriages);
  return facts;
}

EventFacts individualFacts(const RunSettings& settings, const EventEntry& entry,
                           const IndividualRecord& individual) {
  EventFacts facts = eventFactsWith(settings, entry, diedByRecord(individual));
  facts.christening = christeningStandsIn(settings, individual);
  return facts;
}

EventFacts entryFacts(PafFile& indivFile, int32_t indivCount, const RunSettings& settings,
                      const EventEntry& entry) {
  IndividualRecord person;
  if (settings.eventType == EventType::Marriages) {
    // The wife is looked up only when the husband is not found to have died, since one death
    // settles the couple; both lookups share the one record buffer.
    const bool died = spouseDied(indivFile, indivCount, entry.husbandLink(), person) ||
                      spouseDied(indivFile, indivCount, entry.wifeLink(), person);
    return eventFactsWith(settings, entry, died);
  }
  // Without a valid link nothing is read: no death is assumed, and the christening fact keeps its
  // default.
  if (!linkInRange(entry.recordNumber(), indivCount)) return eventFactsWith(settings, entry, false);
  readIndividual(indivFile, entry.recordNumber(), person);
  return individualFacts(settings, entry, person);
}

}  // namespace kelvor
