#include "report/entry_facts.h"

#include "selection/individual_event.h"
#include "selection/living_rule.h"

namespace kelvor {

EventFacts entryFacts(PafFile& indivFile, int32_t indivCount, const RunSettings& settings,
                      const EventEntry& entry) {
  EventFacts facts;
  facts.kind = settings.eventType;
  facts.year = static_cast<int>(entry.dateKey() % 10000);
  IndividualRecord person;
  bool died = false;
  if (settings.eventType == EventType::Marriages) {
    died = spouseDied(indivFile, indivCount, entry.husbandLink(), person) ||
           spouseDied(indivFile, indivCount, entry.wifeLink(), person);
  } else if (linkInRange(entry.recordNumber(), indivCount)) {
    readIndividual(indivFile, entry.recordNumber(), person);
    died = diedByRecord(person);
    facts.christening = christeningStandsIn(settings, person);
  }
  const bool recent = recentEnoughToLive(settings.eventType, settings.currentYear,
                                         static_cast<int16_t>(facts.year));
  facts.living =
      !died && recent &&
      (settings.eventType == EventType::Birthdays || settings.eventType == EventType::Marriages);
  return facts;
}

}  // namespace kelvor
