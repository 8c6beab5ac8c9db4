// The word of an event's kind, for the CSV file and the other outputs that
// name it (the wording of its years is report/event_wording.h).
#pragma once

#include "core/run_settings.h"

namespace kelvor {

// "birth", "marriage", "death" or "burial".
const char* kindWord(EventType kind);

}  // namespace kelvor
