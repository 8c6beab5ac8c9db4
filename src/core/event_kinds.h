// The event kinds a run can list: one row each, read by the Event Selection
// menu, the status line, the report title and the command line.
//
// A row is what the user picks; it sets the event type and the living-only
// flag of the run settings. To add a kind, add its EventType (if it is a new
// type) and its row at the end of kEventKinds: the menu letters follow the
// row order, and the Event Selection menu holds at most ten kinds.
#pragma once

#include <span>
#include <vector>

#include "core/run_kind.h"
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

// The words of an event type in the files and screens that name it. The
// singular is the Kind of the CSV file and the spreadsheet and a part of
// every iCalendar UID: changed, it would change every UID.
struct EventTypeWords {
  EventType type;
  const char* singular;  // "birth"
  const char* plural;    // "birthdays": the kinds of calendar.conf
  const char* title;     // "Birthdays": the Events of the Calendar Settings
};

// The row of an event type; the birthdays' for a type without one.
const EventTypeWords& eventTypeWords(EventType type);

// The bit of an event type in settings.calendarKinds.
constexpr uint8_t calendarKindBit(EventType type) {
  return static_cast<uint8_t>(1u << static_cast<int>(type));
}

// The event types a calendar file can hold, in the order of their rows.
std::vector<EventType> calendarEventTypes();

// The kinds of settings.calendarKinds with calendarLivingOnly, in row
// order, each with its Event Selection item as title ("Living
// marriages"); deaths and burials have no living-only kind. No bit set:
// the Event Selection's kind alone.
std::vector<RunKind> calendarRunKinds(const RunSettings& settings);

// The bits and the living-only flag that calendarRunKinds follows: with no
// bit set, those of the Event Selection's kind.
uint8_t effectiveCalendarKinds(const RunSettings& settings);
bool effectiveCalendarLiving(const RunSettings& settings);

}  // namespace kelvor
