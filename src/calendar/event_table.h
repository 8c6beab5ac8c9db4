// The events as a table of one row per record, one cell per column: the
// columns of the CSV file and of the spreadsheet alike, so that both show
// the same cells under the same headings. A new column is one more entry
// of eventColumns(), with its heading, its kind of cell and its text.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "calendar/event_record.h"
#include "core/run_settings.h"

namespace kelvor {

// What a cell holds, which tells a spreadsheet how to take its text.
enum class CellKind {
  Date,        // isoDate(): a date when it has a year, else the text
  Number,      // digits, or empty
  Word,        // a word of this program ("birth", "abt")
  FamilyText,  // a text of the family's file: a name, a place, an ID number
};

// What the rows share beyond their records.
struct TableOptions {
  // Fills the Years column with the age reached or the years married of
  // the living, or the years since a death or burial, in that year;
  // nothing (and a person or couple no longer living) leaves it empty.
  std::optional<int> agesYear;
};

// The settings' --ages, in the year of --year or else the current one.
TableOptions tableOptionsOf(const RunSettings& settings);

struct EventColumn {
  const char* heading;
  CellKind kind;
  // Appends the cell's text to `cell`: a writer of a million rows keeps
  // one text for all its cells.
  void (*append)(std::string& cell, const EventRecord& record, const TableOptions& options);

  std::string text(const EventRecord& record, const TableOptions& options) const {
    std::string cell;
    append(cell, record, options);
    return cell;
  }
};

// In column order.
std::span<const EventColumn> eventColumns();

// "1819-05-24"; "--05-24" when the year is unknown (ISO 8601 leaves the
// unknown part out).
std::string isoDate(const EventRecord& record);
// isoDate, appended to `out`.
void appendIsoDate(std::string& out, const EventRecord& record);

}  // namespace kelvor
