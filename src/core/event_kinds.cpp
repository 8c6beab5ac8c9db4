/*
 * Maps between the settings' event type and living-only flag and the table rows that name them.
 * The row lookups scan two constant tables and hand out references or pointers into them, which
 * stay valid for the whole program. The calendar functions build on eventKindOf: with no calendar
 * bit set, they fall back to the Event Selection's kind.
 */
#include "core/event_kinds.h"

#include <algorithm>
#include <string>

namespace kelvor {

namespace {

constexpr EventKind kEventKinds[] = {
    // menu label, status label, command word, event type, living only
    {"All birthdays", "All birthdays", "all-birthdays", EventType::Birthdays, false},
    {"Living birthdays", "Living birthdays", "living-birthdays", EventType::Birthdays, true},
    {"All marriages", "All marriages", "all-marriages", EventType::Marriages, false},
    {"Living marriages", "Living marriages", "living-marriages", EventType::Marriages, true},
    {"Deaths", "Deaths", "deaths", EventType::Deaths, false},
    {"Burials", "Burials", "burials", EventType::Burials, false},
};

static_assert(std::size(kEventKinds) <= 10, "the Event Selection menu letters A to J");

constexpr EventTypeWords kEventTypeWords[] = {
    // event type, singular, plural, title
    {EventType::Birthdays, "birth", "birthdays", "Birthdays"},
    {EventType::Marriages, "marriage", "marriages", "Marriages"},
    {EventType::Deaths, "death", "deaths", "Deaths"},
    {EventType::Burials, "burial", "burials", "Burials"},
};

}  // namespace

std::span<const EventKind> eventKinds() { return kEventKinds; }

const EventKind& eventKindOf(const RunSettings& settings) {
  const EventKind* sameType = nullptr;
  for (const EventKind& kind : kEventKinds) {
    if (kind.type != settings.eventType) continue;
    if (kind.livingOnly == settings.livingOnly) return kind;
    // Remembered in case no row matches the flag too: Deaths with livingOnly true ends at the
    // Deaths row, whose own flag is false.
    if (sameType == nullptr) sameType = &kind;
  }
  return sameType != nullptr ? *sameType : kEventKinds[0];
}

const EventKind* eventKindNamed(const std::string& commandWord) {
  for (const EventKind& kind : kEventKinds) {
    if (commandWord == kind.commandWord) return &kind;
  }
  return nullptr;
}

const EventTypeWords& eventTypeWords(EventType type) {
  for (const EventTypeWords& words : kEventTypeWords) {
    if (words.type == type) return words;
  }
  return kEventTypeWords[0];
}

void applyEventKind(RunSettings& settings, const EventKind& kind) {
  settings.eventType = kind.type;
  settings.livingOnly = kind.livingOnly;
}

std::vector<EventType> calendarEventTypes() {
  std::vector<EventType> types;
  for (const EventKind& kind : kEventKinds) {
    // Birthdays and marriages have two rows each, so the six rows yield four types; without this
    // check calendarRunKinds would list a kind twice.
    if (std::find(types.begin(), types.end(), kind.type) == types.end()) {
      types.push_back(kind.type);
    }
  }
  return types;
}

uint8_t effectiveCalendarKinds(const RunSettings& settings) {
  // Going through eventKindOf gives a type without a row the birthdays' bit; Deaths, value 3,
  // gives 1 << 3 = 8.
  return settings.calendarKinds != 0 ? settings.calendarKinds
                                     : calendarKindBit(eventKindOf(settings).type);
}

bool effectiveCalendarLiving(const RunSettings& settings) {
  return settings.calendarKinds != 0 ? settings.calendarLivingOnly : settings.livingOnly;
}

std::vector<RunKind> calendarRunKinds(const RunSettings& settings) {
  std::vector<RunKind> kinds;
  for (EventType type : calendarEventTypes()) {
    if ((effectiveCalendarKinds(settings) & calendarKindBit(type)) == 0) continue;
    RunSettings wanted = settings;
    wanted.eventType = type;
    wanted.livingOnly = effectiveCalendarLiving(settings);
    // The row's flag is used below, not the wanted one: bits 12 (marriages 4, deaths 8) with
    // living only give Living marriages and Deaths, the latter with living false.
    const EventKind& kind = eventKindOf(wanted);
    kinds.push_back(RunKind{kind.type, kind.livingOnly, kind.menuLabel});
  }
  return kinds;
}

}  // namespace kelvor
