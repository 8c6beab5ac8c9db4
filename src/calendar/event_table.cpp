/*
 * Turns an event record into the cells of one table row. Each column pairs a heading and a cell
 * kind with a function that appends its text; a caller walks eventColumns() and hands each
 * function the record and the options the rows share. The functions only append, so a caller that
 * keeps one string must empty it between cells. tableOptionsOf picks the year that the Years
 * column counts to.
 */
#include "calendar/event_table.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iterator>

#include "calendar/event_occurrence.h"
#include "core/event_kinds.h"
#include "report/event_wording.h"

namespace kelvor {

namespace {

// The separator goes before every name but the first, so one person gives a bare name and a record
// without people an empty cell.
void appendIndexNames(std::string& out, const EventRecord& record) {
  bool first = true;
  for (const RecordPerson& person : record.people) {
    if (!first) out += "; ";
    first = false;
    out += person.indexName;
  }
}

// The digits of a number; nothing for 0 and less when `positiveOnly`.
void appendNumber(std::string& out, int value, bool positiveOnly = false) {
  // Only the Year column asks for this: an unknown year leaves its cell empty, while a day or
  // month of 0 is written as "0".
  if (positiveOnly && value <= 0) return;
  // A 32-bit int needs at most 11 characters with its sign, so to_chars has room and its error
  // code is not looked at.
  char digits[16];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  out.append(digits, end);
}

// The Kind of a birthday that a christening date stands in for.
constexpr const char* kChristeningKind = "christening";

// The years of --ages: the age or the years married of the living, the
// years since a death or burial; never an age for the dead.
void appendYears(std::string& out, const EventRecord& record, const TableOptions& options) {
  if (!options.agesYear) return;
  const EventFacts facts = eventFactsOf(record);
  const bool sinceTheEvent = facts.kind == EventType::Deaths || facts.kind == EventType::Burials;
  if (!(facts.living || sinceTheEvent)) return;
  const std::optional<int> years = yearsReached(facts, *options.agesYear);
  if (years) appendNumber(out, *years);
}

using Options = const TableOptions&;
using Cell = std::string&;

// The order here is the column order of the table. The lambdas capture nothing, as they must to
// become plain function pointers; whatever a cell needs has to come from the record or the
// options.
constexpr EventColumn kColumns[] = {
    {"Date", CellKind::Date, [](Cell c, const EventRecord& r, Options) { appendIsoDate(c, r); }},
    {"Day", CellKind::Number,
     [](Cell c, const EventRecord& r, Options) { appendNumber(c, r.day); }},
    {"Month", CellKind::Number,
     [](Cell c, const EventRecord& r, Options) { appendNumber(c, r.month); }},
    {"Year", CellKind::Number,
     [](Cell c, const EventRecord& r, Options) { appendNumber(c, r.year, true); }},
    {"Qualifier", CellKind::Word,
     [](Cell c, const EventRecord& r, Options) { c += qualifierWord(r.qualifier); }},
    {"Kind", CellKind::Word,
     [](Cell c, const EventRecord& r, Options) {
       c += r.christening ? kChristeningKind : eventTypeWords(r.kind).singular;
     }},
    {"RIN/MRIN", CellKind::Number,
     [](Cell c, const EventRecord& r, Options) { appendNumber(c, r.recordNumber); }},
    {"ID number", CellKind::FamilyText,
     [](Cell c, const EventRecord& r, Options) { c += r.idNumber; }},
    {"Name", CellKind::FamilyText, [](Cell c, const EventRecord& r, Options) { c += r.name; }},
    {"Index names", CellKind::FamilyText,
     [](Cell c, const EventRecord& r, Options) { appendIndexNames(c, r); }},
    {"Place", CellKind::FamilyText, [](Cell c, const EventRecord& r, Options) { c += r.place; }},
    {"Years", CellKind::Number, appendYears},
    {"Living", CellKind::Word,
     [](Cell c, const EventRecord& r, Options) { c += livingFlag(eventFactsOf(r)); }},
};

}  // namespace

std::span<const EventColumn> eventColumns() { return kColumns; }

TableOptions tableOptionsOf(const RunSettings& settings) {
  TableOptions options;
  if (settings.showAges) {
    // A calendar year of 0 or less counts as not chosen: 0 with a current year of 2027 gives 2027.
    // Without showAges the year stays unset and the Years cells are empty, but the column keeps
    // its place.
    options.agesYear = settings.calendarYear > 0 ? settings.calendarYear : settings.currentYear;
  }
  return options;
}

std::string isoDate(const EventRecord& record) {
  std::string text;
  appendIsoDate(text, record);
  return text;
}

void appendIsoDate(std::string& out, const EventRecord& record) {
  // As printf's "%02d" and "%04d": the sign, then zeros to the width.
  auto appendPadded = [&out](int value, int width) {
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), std::abs(value)).ptr;
    // The sign counts towards the width: -5 in width 4 has length 2, gets two zeros and becomes
    // "-005".
    const ptrdiff_t length = (end - digits) + (value < 0 ? 1 : 0);
    if (value < 0) out += '-';
    // A number wider than its width, such as 12345 in 4, would give -1 here; without the floor of
    // 0 the cast would turn that into a huge count of zeros.
    out.append(static_cast<size_t>(std::max<ptrdiff_t>(width - length, 0)), '0');
    out.append(digits, end);
  };
  if (record.year > 0) {
    appendPadded(record.year, 4);
    out += '-';
  } else {
    // Two hyphens take the place of the year and its separator, so 24 May without a year gives
    // "--05-24".
    out += "--";
  }
  appendPadded(record.month, 2);
  out += '-';
  appendPadded(record.day, 2);
}

}  // namespace kelvor
