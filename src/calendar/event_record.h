// The events of a run as plain records, for the writers of files that other
// programs read (iCalendar, PDF calendars, CSV) and for the upcoming list.
//
// A record holds what the list line shows, unfitted and in UTF-8: the date
// with its qualifier, the name given first in full, the index names, the
// spouses of a marriage, the place of the event and the identifiers. The
// records come from TEMP.DAT of a run, so the same settings select the same
// events in the same calendar order as the lists. A run on a family tree
// (RunState::tree) builds them from the tree instead (tree_event_record.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/run_context.h"
#include "paf/paf_date.h"
#include "platform/status.h"
#include "run/run_state.h"

namespace kelvor {

// Bits 23-24 of a PAF date: "00" before, "01" about, "10" none, "11" after.
enum class DateQualifier : int8_t { None, Before, About, After };

// "bef", "abt", "aft" or the empty text.
const char* qualifierWord(DateQualifier qualifier);

// The qualifier of a packed date; None for a field that holds no date.
DateQualifier decodeQualifier(const PafDate& date);

// One person named by a record: the individual of a birthday, death or
// burial, or one spouse of a marriage.
struct RecordPerson {
  int32_t rin = 0;         // 0 for a spouse the marriage does not name
  bool known = false;      // false: a missing spouse or a link out of range
  std::string givenFirst;  // "Victoria HANOVER", never fitted; "Unknown"
  std::string indexName;   // "HANOVER, Victoria"; "Unknown"
  // The first word of the name as the family's file has it, its "_" a
  // blank: the first given name part ("Frederick IV"); empty when not read.
  std::string firstName{};
};

struct EventRecord {
  EventType kind = EventType::Birthdays;
  bool livingList = false;  // selected by a living list
  // The person, or both spouses, living by the living rule of the living
  // lists (selection/living_rule.h): the wording gives the living their
  // years and the others the year of the event (report/event_wording.h).
  bool living = true;
  // A christening date stands in for the unknown birth (--christenings).
  bool christening = false;
  // The date as the list line has it. PAF keeps the first year of a dual
  // year (1700 for 1700/01), and so do the lists and these records; a
  // family tree gives the later one (1701), its dateText the year as
  // written. The selection only keeps dates with a day and a month; the
  // year is 0 when the record has none.
  int16_t day = 0;
  int16_t month = 0;
  int16_t year = 0;
  DateQualifier qualifier = DateQualifier::None;
  DateKey dateKey = 0;
  // The list's date text without its padding, the qualifier in front:
  // "24 May 1819", "abt 5 Jan 1700", "5 Jan 0" when the year is unknown.
  std::string dateText;
  // Given names first, in full: the individual, or the couple text
  // "Albert SAXE-COBURG and Victoria HANOVER" (a missing spouse "Unknown").
  // The "_" that joins the words of one name part is a blank in the names
  // of a record ("Frederick II of Denmark"), as a calendar reads.
  std::string name;
  // The individual, or the husband then the wife.
  std::vector<RecordPerson> people;
  // The place of a birth, death or burial, its parts joined by ", "; empty
  // when the record has none. Marriage records of PAF hold no place; those
  // of a family tree hold the place of the marriage.
  std::string place;
  // The place is the one the family's file writes, whole (a tree's): the
  // iCalendar file gives it as the event's LOCATION too.
  bool wholePlace = false;
  int32_t recordNumber = 0;  // the RIN, or the MRIN of a marriage
  std::string idNumber;      // trimmed; empty for marriages
  bool divorced = false;     // a marriage with the divorce mark

  // True when a calendar has this day: not 31 April, 30 February and the
  // like. 29 February counts when the year is unknown or divisible by 4 (a
  // leap year of the Gregorian or of the older Julian calendar).
  bool onCalendarDay() const;
};

// The events of one finished selection, in the order of TEMP.DAT.
struct GatheredEvents {
  std::vector<EventRecord> records;
  // Identifies the family tree whatever its directory or file is called:
  // built from the first individual that is not deleted (its names and
  // birth date), so it stays when the tree grows. Empty for an empty tree.
  std::string treeKey;
};

// Takes the records of a set of events one at a time, in their order; the
// record lasts only for the call. False stops the records.
using RecordVisitor = std::function<bool(const EventRecord&)>;
// Hands every record of a set of events to the visitor, in order, until it
// returns false: a writer that needs one record at a time reads a run of a
// million events without holding a million records. The failure of reading
// the events; the records handed on so far stay written.
using RecordSource = std::function<Status(const RecordVisitor&)>;

// The source of records held whole.
RecordSource recordsOf(const std::vector<EventRecord>& records);

// The record of entry `entry` of TEMP.DAT. `names` is NAME2.DAT of the
// data directory; run.indivFile and run.marrFile are read for the
// qualifier, the place and the spouses. With run.tree, treeEventRecord.
EventRecord buildEventRecord(NameFile& names, RunState& run, const RunSettings& settings,
                             const EventEntry& entry);

// REQUIRES: a selection that ended Ready: TEMP.DAT open in run.workFile
// with run.eventCount entries, INDIV2.DAT and MARR2.DAT open (or run.tree
// set, when no PAF file is read). Appends one
// record per entry to `out` (several runs gather into one) and sets the
// tree key. An IOError naming TEMP.DAT when it cannot be read; the records
// read so far stay.
Status gatherEventRecords(RunContext& context, RunState& run, GatheredEvents& out);

// The records gatherEventRecords would append, each handed to `visit` as it
// is built instead. The same REQUIRES and failure.
Status visitEventRecords(RunContext& context, RunState& run, const RecordVisitor& visit);

// The tree key gatherEventRecords sets (GatheredEvents::treeKey), with the
// same REQUIRES.
std::string treeKeyOfRun(RunContext& context, RunState& run);

// The tree key of the open INDIV2.DAT (see GatheredEvents::treeKey); with
// run.tree, treeKeyOfTree.
std::string treeKeyOf(NameFile& names, RunState& run);

}  // namespace kelvor
