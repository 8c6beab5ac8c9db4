#include "calendar/event_table.h"

#include <cstdio>

#include "calendar/event_occurrence.h"
#include "core/event_kinds.h"
#include "report/event_wording.h"

namespace kelvor {

namespace {

std::string joinedIndexNames(const EventRecord& record) {
  std::string names;
  for (const RecordPerson& person : record.people) {
    if (!names.empty()) names += "; ";
    names += person.indexName;
  }
  return names;
}

std::string numberOrEmpty(int value) { return value > 0 ? std::to_string(value) : std::string(); }

// The Kind of a birthday that a christening date stands in for.
constexpr const char* kChristeningKind = "christening";

// The years of --ages: the age or the years married of the living, the
// years since a death or burial; never an age for the dead.
std::string yearsOf(const EventRecord& record, const TableOptions& options) {
  if (!options.agesYear) return {};
  const EventFacts facts = eventFactsOf(record);
  const bool sinceTheEvent = facts.kind == EventType::Deaths || facts.kind == EventType::Burials;
  if (!(facts.living || sinceTheEvent)) return {};
  const std::optional<int> years = yearsReached(facts, *options.agesYear);
  return years ? std::to_string(*years) : std::string();
}

using Options = const TableOptions&;

constexpr EventColumn kColumns[] = {
    {"Date", CellKind::Date, [](const EventRecord& r, Options) { return isoDate(r); }},
    {"Day", CellKind::Number, [](const EventRecord& r, Options) { return std::to_string(r.day); }},
    {"Month", CellKind::Number,
     [](const EventRecord& r, Options) { return std::to_string(r.month); }},
    {"Year", CellKind::Number, [](const EventRecord& r, Options) { return numberOrEmpty(r.year); }},
    {"Qualifier", CellKind::Word,
     [](const EventRecord& r, Options) { return std::string(qualifierWord(r.qualifier)); }},
    {"Kind", CellKind::Word,
     [](const EventRecord& r, Options) {
       return std::string(r.christening ? kChristeningKind : eventTypeWords(r.kind).singular);
     }},
    {"RIN/MRIN", CellKind::Number,
     [](const EventRecord& r, Options) { return std::to_string(r.recordNumber); }},
    {"ID number", CellKind::FamilyText, [](const EventRecord& r, Options) { return r.idNumber; }},
    {"Name", CellKind::FamilyText, [](const EventRecord& r, Options) { return r.name; }},
    {"Index names", CellKind::FamilyText,
     [](const EventRecord& r, Options) { return joinedIndexNames(r); }},
    {"Place", CellKind::FamilyText, [](const EventRecord& r, Options) { return r.place; }},
    {"Years", CellKind::Number, yearsOf},
    {"Living", CellKind::Word,
     [](const EventRecord& r, Options) { return livingFlag(eventFactsOf(r)); }},
};

}  // namespace

std::span<const EventColumn> eventColumns() { return kColumns; }

TableOptions tableOptionsOf(const RunSettings& settings) {
  TableOptions options;
  if (settings.showAges) {
    options.agesYear = settings.calendarYear > 0 ? settings.calendarYear : settings.currentYear;
  }
  return options;
}

std::string isoDate(const EventRecord& record) {
  char text[32];
  if (record.year > 0) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", record.year, record.month, record.day);
  } else {
    std::snprintf(text, sizeof text, "--%02d-%02d", record.month, record.day);
  }
  return text;
}

}  // namespace kelvor
