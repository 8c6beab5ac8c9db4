// The facts the wording of an event of TEMP.DAT rests on (see
// report/event_wording.h): whether its person or couple lives by the
// living rule of the living lists (selection/living_rule.h), and whether a
// christening date stands in for the birth.
#pragma once

#include <cstdint>

#include "core/run_settings.h"
#include "paf/paf_files.h"
#include "report/event_wording.h"
#include "run/event_entry.h"

namespace kelvor {

// The facts of an event whose person, or one of whose spouses, `died` or
// not: the living rule applied to the entry's year, in settings.currentYear.
// Whoever knows the deaths (INDIV2.DAT, a family tree) asks this one rule.
EventFacts eventFactsWith(const RunSettings& settings, const EventEntry& entry, bool died);

// Reads the individual, or both spouses, of `entry` from INDIV2.DAT of
// `indivCount` records; a link out of range is a person without dates.
// The living rule is taken in settings.currentYear, as the lists take it.
EventFacts entryFacts(PafFile& indivFile, int32_t indivCount, const RunSettings& settings,
                      const EventEntry& entry);

// The same for an individual event whose record has been read already.
EventFacts individualFacts(const RunSettings& settings, const EventEntry& entry,
                           const IndividualRecord& individual);

}  // namespace kelvor
