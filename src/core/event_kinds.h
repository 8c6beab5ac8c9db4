// The event kinds a run can list: one row each, read by the Event Selection
// menu, the status line, the report title and the command line.
//
// A row is what the user picks; it sets the event type and the living-only
// flag of the run settings. To add a kind, add its EventType (if it is a new
// type) and its row at the end of kEventKinds: the menu letters follow the
// row order, and the Event Selection menu holds at most ten kinds.
#pragma once

#include <span>

#include "core/run_settings.h"

namespace kelvor {

struct EventKind {
  const char* menuLabel;    // the Event Selection item; also the report title
  const char* statusLabel;  // row 25, column 35: at most 16 characters
  const char* commandWord;  // --events=WORD
  EventType type;
  bool livingOnly;
};

// In menu order; the first row is the kind of the default settings.
std::span<const EventKind> eventKinds();

// The row of the settings' kind. Kinds without a living-only row (deaths,
// burials) are found whatever the flag says.
const EventKind& eventKindOf(const RunSettings& settings);

// The row of a command-line word, or nullptr.
const EventKind* eventKindNamed(const std::string& commandWord);

// Sets what the kind stands for: the event type and the living-only flag.
void applyEventKind(RunSettings& settings, const EventKind& kind);

}  // namespace kelvor
