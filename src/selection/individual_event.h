// The test every individual of a birthday, death or burial run is put to:
// the date of the chosen event must have a day and a month and lie within
// the year limits; for living lists the event must be recent enough and the
// individual must have no death and no burial date at all.
#pragma once

#include <cstdint>

#include "core/run_context.h"
#include "paf/paf_files.h"
#include "run/run_state.h"

namespace kelvor {

// The date field of the event type: birth, death or burial.
const PafDate& eventDateOf(const IndividualRecord& individual, EventType type);

// With settings.christenings, a birthday run takes the christening date
// (which a GEDCOM conversion fills from CHR, or BAPM when there is none) of
// a person whose birth date has no day or month, as no calendar could show
// such a birth.
inline bool christeningStandsIn(const RunSettings& settings, const IndividualRecord& individual) {
  if (!settings.christenings || settings.eventType != EventType::Birthdays) return false;
  const DecodedDate birth = decodePafDate(individual.birthDate);
  return birth.day == 0 || birth.month == 0;
}

// The date the run selects the individual by: eventDateOf, or the
// christening date where it stands in for the birth.
inline const PafDate& selectedDateOf(const RunSettings& settings,
                                     const IndividualRecord& individual) {
  return christeningStandsIn(settings, individual) ? individual.christeningDate
                                                   : eventDateOf(individual, settings.eventType);
}

// True when an event on this date passes the day, month and year-limit
// rules (both limits inclusive). Inline: the scans ask it of every record.
inline bool eventDateQualifies(const RunSettings& settings, const DecodedDate& date) {
  return date.month != 0 && date.day != 0 && settings.onlyAfter <= date.year &&
         date.year <= settings.onlyBefore;
}

// True when the individual's event qualifies for the run's settings.
bool individualQualifies(const RunSettings& settings, const IndividualRecord& individual);

// The TEMP.FIL entry of a qualifying individual.
EventEntry individualEntry(int32_t rin, const DecodedDate& date,
                           const IndividualRecord& individual);

// Reads individual `rin` and appends its entry to TEMP.FIL when it
// qualifies. REQUIRES: 1 <= rin <= run.indivCount.
void testIndividualEvent(RunContext& context, RunState& run, int32_t rin);

}  // namespace kelvor
