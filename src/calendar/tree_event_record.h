// The records of the calendar outputs of a run on a family tree (a GEDCOM
// file), built from the tree itself rather than from PAF records: every
// text in UTF-8 and whole, however long, in whatever script.
//
// The entries of TEMP.DAT name their event by number, the RIN
// (individual index + 1) or the MRIN (family index + 1), and carry the date
// key the selection chose (its year the later year of a dual year). The
// rest comes from the tree:
//   * the name given first, its words NPFX, GIVN, "SPFX SURNAME" (the
//     surname in capitals, its prefix as written), NSFX, TITL, each "_" a
//     blank and empty words left out: "Sir John SMITH Jr.", "Maria de
//     MEDICI"; the index name the surname part, a comma and the other
//     words: "de MEDICI, Maria";
//   * the place of the event whole as written, a marriage's too;
//   * the date text as the lists write a date, its year as written when it
//     is a dual one ("12 Jan 1712/13"), a Julian date followed by
//     " (Julian)";
//   * living by the one living rule (report/entry_facts.h), a person who
//     has any death or burial, dated or not, having died;
//   * the REFN (else AFN) whole as the ID number.
#pragma once

#include <string>

#include "calendar/event_record.h"
#include "core/run_settings.h"
#include "run/event_entry.h"
#include "tree/tree.h"
#include "tree/tree_records.h"

namespace kelvor {

// The record of entry `entry` of TEMP.DAT of a run on `tree`. An entry whose
// number names no record of the tree gives a record without names, place
// or ID number, as one of a damaged PAF link does. A woman's entry that
// carries a married-surname link (with --married-names) is shown with that
// surname: the link is one of the tree's records (tree/tree_records.h).
// `records`, the records of `tree` when the run has them, keeps the
// capitals of each surname once made, and knows the links of surnames with
// their prefix; without them a married-surname link is Text.offset + 1 of
// the pool.
EventRecord treeEventRecord(const tree::Tree& tree, const RunSettings& settings,
                            const EventEntry& entry, const tree::TreeRecords* records = nullptr);

// The records of a run come in calendar order, each from anywhere in the
// tree: built one after another, each would wait for memory several times.
// These fetch into the processor's cache, entries ahead of the one being
// built, what treeEventRecord will read of `entry`, one step at a time, a
// step reading only what the step before fetched:
enum class FetchStep {
  Record,  // the individual, or the family
  Links,   // its events and name texts; a family's spouses
  Texts,   // the event's place; the spouses' name texts
};
inline constexpr int kFetchSteps = 3;
void prefetchTreeEventRecord(const tree::Tree& tree, const RunSettings& settings,
                             const EventEntry& entry, FetchStep step);

// The tree key (GatheredEvents::treeKey) of a family tree: the index name,
// RIN and birth date of the first individual with a name among the first
// ones of the tree. Empty when none has a name.
std::string treeKeyOfTree(const tree::Tree& tree);

}  // namespace kelvor
