/*
 * Decides whether one person's event belongs in the list and builds the entry for it.
 * testIndividualEvent reads the record into run.individual, decodes the selected date once,
 * applies the date rule and then the living rule, and appends the entry. individualQualifies
 * applies the same rules to a record already in memory, so a change to the rules must be made in
 * both.
 */
#include "selection/individual_event.h"

#include "run/run_files.h"
#include "selection/living_rule.h"

namespace kelvor {

namespace {

bool livingRulesHold(const RunSettings& settings, const IndividualRecord& individual,
                     const DecodedDate& event) {
  // An event 105 years back still passes and one 106 years back does not.
  return recentEnoughToLive(settings.eventType, settings.currentYear, event.year) &&
         !diedByRecord(individual);
}

}  // namespace

const PafDate& eventDateOf(const IndividualRecord& individual, EventType type) {
  switch (type) {
    case EventType::Deaths:
      return individual.deathDate;
    case EventType::Burials:
      return individual.burialDate;
    case EventType::Birthdays:
    case EventType::Marriages:
      // An individual record is asked for no marriage date here, so Marriages shares the birth
      // date with Birthdays.
      break;
  }
  return individual.birthDate;
}

bool individualQualifies(const RunSettings& settings, const IndividualRecord& individual) {
  DecodedDate date = decodePafDate(selectedDateOf(settings, individual));
  if (!eventDateQualifies(settings, date)) return false;
  return !settings.livingOnly || livingRulesHold(settings, individual, date);
}

EventEntry individualEntry(int32_t rin, const DecodedDate& date,
                           const IndividualRecord& individual) {
  EventEntry entry;
  // The order is positional. The last value is 0 only for 'M'; any other sex character gives 1,
  // the mark marriedSurnameLink requires.
  entry.fields = {makeDateKey(date),     rin,
                  individual.given1Link, individual.given2Link,
                  individual.given3Link, individual.surnameLink,
                  individual.titleLink,  individual.sexChar() == 'M' ? 0 : 1};
  entry.text = individual.idNumber;
  return entry;
}

void testIndividualEvent(RunContext& context, RunState& run, int32_t rin) {
  // This overwrites the shared run.individual, so a caller must copy out the links it needs before
  // testing another person.
  readIndividual(run.indivFile, rin, run.individual);
  const RunSettings& settings = context.settings();
  // individualQualifies, with the date decoded once for the entry as well.
  const DecodedDate date = decodePafDate(selectedDateOf(settings, run.individual));
  if (!eventDateQualifies(settings, date)) return;
  if (settings.livingOnly && !livingRulesHold(settings, run.individual, date)) return;
  appendEntry(run, individualEntry(rin, date, run.individual));
}

}  // namespace kelvor
