// One report line per event, in each output format: the columns of the
// screen, printer and plain file, the comma-quote delimited record and the
// Calendar Creator Plus (V5.0) import record.
//
// Texts in quotation marks are copied unchanged: an embedded quotation mark
// or comma is neither doubled nor escaped, as the importing programs expect.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_settings.h"
#include "paf/names.h"
#include "paf/paf_files.h"
#include "platform/large_buffer.h"
#include "run/event_entry.h"

namespace kelvor {

// One spouse of a marriage entry: read from INDIV2.DAT when the link lies
// within the file, "Unknown" otherwise (no spouse, or a damaged link). The
// names lie in the SpouseTable that read the spouse.
struct Spouse {
  bool known = false;
  int32_t rin = 0;
  std::string_view displayName;  // given names first, fitted, no identifier
  std::string_view indexName;    // surname first
};
// The two spouses of one marriage entry, as the sources hold them: valid
// until the next couple is read from the same sources.
struct Couple {
  const Spouse& husband;
  const Spouse& wife;
  // The husband's display name, " and ", the wife's display name.
  std::string text() const;
};

// Every spouse formatted so far, by RIN, for the name width and
// married-names choice they were formatted with: most people marry more
// than once, and each is read and formatted once per pass. A pass looks
// spouses up in no order, so what it reads for one is small and in one
// place: four bytes by RIN, and the two names side by side in blocks that
// never move.
struct SpouseTable {
  int16_t nameWidth = 0;
  bool marriedNames = false;
  // By RIN: where the spouse's names lie, (block + 1) << kOffsetBits |
  // offset; 0 for a spouse not yet read. At the place: the lengths of the
  // display name and the index name, one byte each, then the two names.
  static constexpr int kOffsetBits = 22;
  std::vector<uint32_t> placeByRin;
  // Blocks that never move once made (the names read are seen in place):
  // in memory of their own from 256 KB, which costs a few page faults where
  // the heap's pages cost one every 4 KB.
  std::vector<LargeBuffer> nameBlocks;
  size_t blockUsed = 0;
  // The names at a place.
  const char* at(uint32_t place) const {
    const auto block = nameBlocks[(place >> kOffsetBits) - 1].data();
    return reinterpret_cast<const char*>(block) + (place & ((uint32_t{1} << kOffsetBits) - 1));
  }
};

// What the builders read besides the entry: the name file, INDIV2.DAT for
// the spouses of a marriage, and the year the calendar records are placed in.
struct LineSources {
  NameFile& names;
  PafFile& indivFile;
  int32_t indivCount = 0;   // recordCount of INDIV2.DAT
  std::string currentYear;  // this year as four digits
  // What was read for the entry read last: its report line and its index
  // lines read the same couple, and show the same date, one after the
  // other. The couple's spouses and the width and married-names choice
  // they were read for; the date text.
  struct {
    Spouse husband;
    Spouse wife;
    bool coupleKnown = false;
    int16_t nameWidth = 0;
    bool marriedNames = false;
    bool dateKnown = false;
    DateKey dateKey = 0;
    uint8_t dateLength = 0;
    std::array<char, kLongestDateKeyText> dateText{};
  } last;
  SpouseTable spouses;
};

// writeDateKey for the entries of a pass, which has room for
// kLongestDateKeyText characters at `out`; returns where the text ends.
char* writeEntryDate(char* out, LineSources& sources, DateKey key);

// Reads both spouses of a marriage entry, the husband first. Names only:
// no married surname applies.
Couple readCouple(LineSources& sources, const EventEntry& entry, int16_t nameWidth,
                  const RunSettings& settings);

// Before a pass over `entries` events: a marriage pass whose couples name
// about as many spouses as INDIV2.DAT holds people formats every person
// now, in the order of the file, which is then read from one end to the
// other instead of in the order of the dates. The lines are the same.
void prepareSpouses(LineSources& sources, int16_t nameWidth, const RunSettings& settings,
                    int32_t entries);

// Ask for what the lines of a marriage entry soon to be built read to be
// fetched into the cache: a pass meets couples in no order, far apart in
// the table. The first as the entry is read: the places of its spouses in
// the table; the second some entries later, when those places have come:
// the names of the spouses formatted already. Nothing for other events.
void prefetchForLines(const LineSources& sources, const RunSettings& settings,
                      const EventEntry& entry);
void prefetchForLinesNear(const LineSources& sources, const RunSettings& settings,
                          const EventEntry& entry);

// The name fields of an individual event entry, married surname included.
NameFields entryNameFields(const EventEntry& entry);

// The line of one event for settings.printOption, before it is padded or
// cut to a ReportLine. `entry` is the decoded record of TEMP.DAT.
std::string buildReportLine(LineSources& sources, int16_t nameWidth, const RunSettings& settings,
                            const EventEntry& entry);

// The line of one event of a plain or comma-quote file in UTF-8 of a
// linked tree: its names as the tree writes them, in UTF-8
// (linkedGivenFirstUtf8, linkedSurnameFirstUtf8), the rest as the line of
// buildReportLine has it (the ID number's bytes as the glyphs of code page
// 437), cut at kReportLineLength columns (utf8Columns) and without its
// trailing blanks. The columns are those of the line of code page 437 for
// names whose characters the code page holds.
// REQUIRES: sources.names.linked().
std::string buildUtf8ReportLine(LineSources& sources, int16_t nameWidth,
                                const RunSettings& settings, const EventEntry& entry);

// The same line stored in the 120 bytes at `element`, padded with blanks
// or cut as fillLine stores it; returns the length of the line without its
// trailing blanks. The lines of the screen, printer and plain file are
// written without a std::string. The bytes from `element` up to
// `writableEnd` (at least the element's) may be written: a pass that fills
// its elements in order lets a line run on into the elements after it,
// which are filled next, and the line is then written in place.
size_t fillReportLine(uint8_t* element, LineSources& sources, int16_t nameWidth,
                      const RunSettings& settings, const EventEntry& entry,
                      const uint8_t* writableEnd = nullptr);

// The ID number of an individual entry without leading and trailing blanks.
std::string trimmedIdNumber(const EventEntry& entry);

// The pieces of the date text: the day as it stands in columns 1-2 (a
// blank pads days 1 to 9), the month number, and the year in columns 8-11
// (only the digits there are, for years below 1000).
std::string dayColumns(DateKey key);
std::string monthNumber(DateKey key);
std::string yearColumns(DateKey key);

}  // namespace kelvor
