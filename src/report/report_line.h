// One report line per event, in each output format: the columns of the
// screen, printer and plain file, the comma-quote delimited record and the
// Calendar Creator Plus (V5.0) import record.
//
// Texts in quotation marks are copied unchanged: an embedded quotation mark
// or comma is neither doubled nor escaped, as the importing programs expect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/run_settings.h"
#include "paf/names.h"
#include "paf/paf_files.h"
#include "run/event_entry.h"

namespace kelvor {

// One spouse of a marriage entry: read from INDIV2.DAT when the link lies
// within the file, "Unknown" otherwise (no spouse, or a damaged link).
struct Spouse {
  bool known = false;
  int32_t rin = 0;
  NameFields fields;
  std::string displayName;  // given names first, fitted, no identifier
  std::string indexName;    // surname first
};
struct Couple {
  Spouse husband;
  Spouse wife;
  // The husband's display name, " and ", the wife's display name.
  std::string text() const;
};

// What the builders read besides the entry: the name file, INDIV2.DAT for
// the spouses of a marriage, and the year the calendar records are placed in.
struct LineSources {
  NameFile& names;
  PafFile& indivFile;
  int32_t indivCount = 0;   // recordCount of INDIV2.DAT
  std::string currentYear;  // this year as four digits
  // The couple of the last marriage entry read: the index lines of an event
  // are built right after its report line, from the same two spouses.
  struct {
    bool valid = false;
    EventEntry entry;
    int16_t nameWidth = 0;
    Couple couple;
  } lastCouple;
  // Every spouse read so far, by RIN, for the name width and married-names
  // choice they were formatted with: most people marry more than once.
  struct {
    int16_t nameWidth = 0;
    bool marriedNames = false;
    std::vector<Spouse> byRin;
    std::vector<bool> known;
  } spouses;
};

// Reads both spouses of a marriage entry, the husband first. Names only:
// no married surname applies. The couple is kept in sources.lastCouple
// until the next entry's is read.
const Couple& readCouple(LineSources& sources, const EventEntry& entry, int16_t nameWidth,
                         const RunSettings& settings);

// The name fields of an individual event entry, married surname included.
NameFields entryNameFields(const EventEntry& entry);

// The line of one event for settings.printOption, before it is padded or
// cut to a ReportLine. `entry` is the decoded record of TEMP.DAT.
std::string buildReportLine(LineSources& sources, int16_t nameWidth, const RunSettings& settings,
                            const EventEntry& entry);

// The ID number of an individual entry without leading and trailing blanks.
std::string trimmedIdNumber(const EventEntry& entry);

// The pieces of the date text: the day as it stands in columns 1-2 (a
// blank pads days 1 to 9), the month number, and the year in columns 8-11
// (only the digits there are, for years below 1000).
std::string dayColumns(DateKey key);
std::string monthNumber(DateKey key);
std::string yearColumns(DateKey key);

}  // namespace kelvor
