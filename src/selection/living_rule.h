// Who counts as living: the one rule of the living lists, which the
// wording of the calendar outputs and of --ages follows too, so that a
// person a living list shows is the person given an age.
//
// A person lives while the record holds no part of a death or a burial
// date and the event lies less than kIndividualLivingYears back; a couple
// while the marriage lies less than kMarriageLivingYears back and neither
// spouse has died by that test. A missing spouse (link 0 or out of range)
// has no dates and so has not died.
#pragma once

#include <cstdint>

#include "core/run_settings.h"
#include "paf/paf_date.h"
#include "paf/paf_files.h"

namespace kelvor {

// Someone whose event lies this many years back is taken to be dead.
inline constexpr int kIndividualLivingYears = 106;
// A couple married this many years ago is taken to be no longer living.
inline constexpr int kMarriageLivingYears = 85;

// True when the record says the person died: any part of a death or
// burial date, or a death or burial a tree knows of without a date
// ("DEAT Y", a date that could not be read).
inline bool diedByRecord(const IndividualRecord& individual) {
  return individual.died || !decodePafDate(individual.deathDate).empty() ||
         !decodePafDate(individual.burialDate).empty();
}

// True when an event of `eventYear` is recent enough, in `currentYear`,
// for its person (birthdays, deaths, burials) or couple (marriages) to be
// living. The difference is taken as the lists take it, in signed 16 bits.
inline bool recentEnoughToLive(EventType kind, int16_t currentYear, int16_t eventYear) {
  const int most = kind == EventType::Marriages ? kMarriageLivingYears : kIndividualLivingYears;
  return currentYear - eventYear < most;
}

// Reads the spouse at `link` into `buffer` (never record 0, the header)
// and tells whether that spouse died; false for a missing spouse.
inline bool spouseDied(PafFile& indivFile, int32_t indivCount, int32_t link,
                       IndividualRecord& buffer) {
  if (!linkInRange(link, indivCount)) return false;
  readIndividual(indivFile, link, buffer);
  return diedByRecord(buffer);
}

}  // namespace kelvor
