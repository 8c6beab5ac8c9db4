// The words of the years an event has reached in a year, for the upcoming
// list and for --ages: "turns 208", "187 years married", "died 126 years
// ago", "buried 126 years ago".
#pragma once

#include <optional>
#include <string>

#include "core/run_settings.h"

namespace kelvor {

// Empty when the years are not known (see yearsReachedIn).
std::string yearsPhrase(EventType kind, std::optional<int> years);

// "birth", "marriage", "death" or "burial".
const char* kindWord(EventType kind);

}  // namespace kelvor
