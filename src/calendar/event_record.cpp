/*
 * Turns the entries of TEMP.DAT into event records, converting the PAF files' CP437 text to UTF-8
 * on the way. forEachRecord is the common path of gatherEventRecords and visitEventRecords: it
 * branches once on run.tree, to the tree loop with its prefetching or to the PAF loop, where
 * buildEventRecord splits into fillIndividual and fillMarriage. Both fillers end in setDate, so
 * the date fields and the date text come from one key. Reading goes through the files of the run,
 * so a run must stay open until its records are taken.
 */
#include "calendar/event_record.h"

#include <array>

#include "calendar/tree_event_record.h"
#include "paf/names.h"
#include "platform/cp437.h"
#include "report/entry_facts.h"
#include "report/report_line.h"
#include "run/run_files.h"
#include "selection/individual_event.h"

namespace kelvor {

namespace {

// Wide enough that formatGivenFirst keeps its first, full form.
constexpr int16_t kUnfittedWidth = 32767;
// The tree key looks this far for an individual that is not deleted.
constexpr int32_t kTreeKeyLookahead = 1000;

// A text of blanks only becomes empty: find_last_not_of gives npos, npos + 1 wraps to 0, and the
// first erase takes everything.
std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// The date and place of the chosen event, pointing into the individual record they came from,
// which must outlive them.
struct EventFields {
  const PafDate* date;
  const std::array<int32_t, 4>* placeLinks;
};

// The words of a name as a calendar reads them: "Frederick_II" is
// "Frederick II".
std::string plainName(std::string name) {
  for (char& c : name) {
    if (c == '_') c = ' ';
  }
  return name;
}

// The christening test comes before the event type, so a christening that stands in for a birth
// supplies both the date and the place. Marriages share the birth's branch only to complete the
// switch: fillMarriage does not come here.
EventFields fieldsOf(const IndividualRecord& individual, const RunSettings& settings) {
  if (christeningStandsIn(settings, individual)) {
    return {&individual.christeningDate, &individual.christeningPlaceLinks};
  }
  switch (settings.eventType) {
    case EventType::Deaths:
      return {&individual.deathDate, &individual.deathPlaceLinks};
    case EventType::Burials:
      return {&individual.burialDate, &individual.burialPlaceLinks};
    case EventType::Birthdays:
    case EventType::Marriages:
      break;
  }
  return {&individual.birthDate, &individual.birthPlaceLinks};
}

// The non-empty parts of a place, joined by ", ".
std::string placeText(NameFile& names, const std::array<int32_t, 4>& links) {
  std::string place;
  for (int32_t link : links) {
    std::string part = trimmed(readNameText(names, link));
    if (part.empty()) continue;
    if (!place.empty()) place += ", ";
    place += part;
  }
  // Joined in CP437 and converted once; the separator is plain ASCII, the same in both encodings.
  return utf8FromCp437(place);
}

// The first name is cut at the first blank while "_" still joins its words: "Frederick_IV
// OLDENBURG" gives "Frederick_IV", then "Frederick IV". Cut after plainName, it would be only
// "Frederick". A name without a blank is taken whole.
RecordPerson personOf(const Spouse& spouse) {
  const std::string displayName = utf8FromCp437(spouse.displayName);
  return RecordPerson{spouse.rin, spouse.known, plainName(displayName),
                      plainName(utf8FromCp437(spouse.indexName)),
                      plainName(displayName.substr(0, displayName.find(' ')))};
}

// The key holds month, day and year as decimal digits: 5241819 gives 5241819 / 1000000 = 5, 524 %
// 100 = 24 and 5241819 % 10000 = 1819, so 24 May 1819. The qualifier is passed apart because the
// key has no room for it.
void setDate(EventRecord& record, DateKey key, DateQualifier qualifier) {
  record.dateKey = key;
  record.month = static_cast<int16_t>(key / 1000000);
  record.day = static_cast<int16_t>(key / 10000 % 100);
  record.year = static_cast<int16_t>(key % 10000);
  record.qualifier = qualifier;
  record.dateText = trimmed(formatDateKey(key));
  if (qualifier != DateQualifier::None) {
    record.dateText = std::string(qualifierWord(qualifier)) + " " + record.dateText;
  }
}

void fillIndividual(EventRecord& record, NameFile& names, RunState& run,
                    const RunSettings& settings, const EventEntry& entry) {
  const NameFields fields = entryNameFields(entry);
  RecordPerson person;
  person.rin = entry.recordNumber();
  person.known = true;
  person.givenFirst = plainName(utf8FromCp437(formatGivenFirst(
      names, fields, kUnfittedWidth, IdentifierOption::None, settings.marriedNames)));
  person.indexName = plainName(utf8FromCp437(formatSurnameFirst(names, fields)));
  record.name = person.givenFirst;
  record.people.push_back(person);
  record.idNumber = utf8FromCp437(trimmedIdNumber(entry));

  DateQualifier qualifier = DateQualifier::None;
  // With a record number outside INDIV2.DAT the individual is not read: the place stays empty, the
  // qualifier None, and entryFacts settles whether the person is living.
  if (linkInRange(entry.recordNumber(), run.indivCount)) {
    IndividualRecord individual;
    readIndividual(run.indivFile, entry.recordNumber(), individual);
    const EventFacts facts = individualFacts(settings, entry, individual);
    record.living = facts.living;
    record.christening = facts.christening;
    EventFields event = fieldsOf(individual, settings);
    qualifier = decodeQualifier(*event.date);
    record.place = placeText(names, *event.placeLinks);
  } else {
    record.living = entryFacts(run.indivFile, run.indivCount, settings, entry).living;
  }
  setDate(record, entry.dateKey(), qualifier);
}

// readCouple gives both spouses; the marriage record itself is read only for its qualifier, and a
// number outside the file leaves that None. The husband must go in first, the order
// EventRecord::people promises.
void fillMarriage(EventRecord& record, NameFile& names, RunState& run, const RunSettings& settings,
                  const EventEntry& entry) {
  LineSources sources{names, run.indivFile, run.indivCount, {}, {}, {}};
  const Couple couple = readCouple(sources, entry, kUnfittedWidth, settings);
  record.people.push_back(personOf(couple.husband));
  record.people.push_back(personOf(couple.wife));
  record.name = plainName(utf8FromCp437(couple.text()));
  record.divorced = entry.divorceMark() > 0;
  record.living = entryFacts(run.indivFile, run.indivCount, settings, entry).living;

  DateQualifier qualifier = DateQualifier::None;
  if (linkInRange(entry.recordNumber(), run.marrCount)) {
    MarriageRecord marriage;
    readMarriage(run.marrFile, entry.recordNumber(), marriage);
    qualifier = decodeQualifier(marriage.marriageDate);
  }
  setDate(record, entry.dateKey(), qualifier);
}

// Hands the record `build` makes of each entry of TEMP.DAT to `visit`, in
// order, until it returns false.
template <class Build, class Visit>
Status forEachEntry(RunState& run, const Build& build, const Visit& visit) {
  for (int32_t i = 1; i <= run.eventCount; ++i) {
    EventEntry entry;
    if (!run.workFile.read(i, entry)) return fileReadFailed(run.workFile.path());
    if (!visit(build(entry))) break;
  }
  return Status::ok();
}

// forEachEntry for a run on a family tree, the tree's parts of each record
// fetched ahead (prefetchTreeEventRecord): step s for the entry
// kFetchDistance * (kFetchSteps - s) ahead of the one built.
constexpr int32_t kFetchDistance = 8;
constexpr int32_t kLookahead = kFetchDistance * kFetchSteps;

// Walks TEMP.DAT with a ring of entries read kLookahead ahead of the one built, so the tree data
// of a record is asked for in steps before it is needed. Entry e gets step 0 when i is e -
// kLookahead and its last step when i is e - 8.
template <class Visit>
Status forEachTreeEntry(RunContext& context, RunState& run, const Visit& visit) {
  const tree::Tree& tree = *run.tree;
  const RunSettings& settings = context.settings();
  const tree::TreeRecords* records = run.treeHeld ? &run.treeHeld->records : nullptr;
  // One slot more than the lookahead: entries i to i + kLookahead are held at once, and with fewer
  // slots the newest read would overwrite the entry about to be built.
  std::array<EventEntry, kLookahead + 1> ahead;  // entry i at ahead[i % size]
  auto at = [&ahead](int32_t i) -> EventEntry& {
    return ahead[static_cast<size_t>(i) % ahead.size()];
  };
  // Starts below 1 to fill the ring: the first pass reads entry 1 and builds nothing, and building
  // begins at i = 1. The tests below keep numbers under 1 away from at(), whose cast to size_t
  // relies on that.
  for (int32_t i = 1 - kLookahead; i <= run.eventCount; ++i) {
    const int32_t next = i + kLookahead;
    if (next <= run.eventCount) {
      if (!run.workFile.read(next, at(next))) return fileReadFailed(run.workFile.path());
    }
    for (int step = 0; step < kFetchSteps; ++step) {
      const int32_t fetched = i + kFetchDistance * (kFetchSteps - step);
      if (fetched >= 1 && fetched <= run.eventCount) {
        prefetchTreeEventRecord(tree, settings, at(fetched), static_cast<FetchStep>(step));
      }
    }
    if (i >= 1 && !visit(treeEventRecord(tree, settings, at(i), records))) break;
  }
  return Status::ok();
}

// Hands the record of each entry of TEMP.DAT to `visit`, in order, until it
// returns false: those of the tree, or those of the PAF files with their
// name file open meanwhile. An empty `treeKey` (when given) is set first.
template <class Visit>
Status forEachRecord(RunContext& context, RunState& run, std::string* treeKey, const Visit& visit) {
  if (run.tree != nullptr) {
    // A family tree holds every text itself: no name file to open.
    if (treeKey != nullptr && treeKey->empty()) *treeKey = treeKeyOfTree(*run.tree);
    return forEachTreeEntry(context, run, visit);
  }
  NameFile names;
  openNames(context.state, names);
  // Only an empty key is filled, so when several runs gather into one set, the first run that
  // yields a key decides it.
  if (treeKey != nullptr && treeKey->empty()) *treeKey = treeKeyOf(names, run);
  return forEachEntry(
      run,
      [&](const EventEntry& entry) {
        return buildEventRecord(names, run, context.settings(), entry);
      },
      visit);
}

}  // namespace

const char* qualifierWord(DateQualifier qualifier) {
  switch (qualifier) {
    case DateQualifier::Before:
      return "bef";
    case DateQualifier::About:
      return "abt";
    case DateQualifier::After:
      return "aft";
    case DateQualifier::None:
      break;
  }
  return "";
}

// The empty test must come first: a zeroed field has 0 in these bits, which would read as Before.
// The value 2 is a date without a qualifier and falls to the default.
DateQualifier decodeQualifier(const PafDate& date) {
  if (decodePafDate(date).empty()) return DateQualifier::None;  // no date at all
  switch (date[2] % 4) {
    case 0:
      return DateQualifier::Before;
    case 1:
      return DateQualifier::About;
    case 3:
      return DateQualifier::After;
    default:
      return DateQualifier::None;
  }
}

// The table gives February 29 days so that a leap day reaches the year test. 1900 passes, being a
// leap year in the Julian calendar, 1901 fails, and an unknown year passes because 0 % 4 is 0.
bool EventRecord::onCalendarDay() const {
  static constexpr int16_t kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  return !(month == 2 && day == 29) || year % 4 == 0;
}

EventRecord buildEventRecord(NameFile& names, RunState& run, const RunSettings& settings,
                             const EventEntry& entry) {
  if (run.tree != nullptr) {
    return treeEventRecord(*run.tree, settings, entry,
                           run.treeHeld ? &run.treeHeld->records : nullptr);
  }
  EventRecord record;
  // Kind and living list are taken from the settings as they stand now, so a caller with runs of
  // several kinds must first set them to the kind of this run.
  record.kind = settings.eventType;
  record.livingList = settings.livingOnly;
  record.recordNumber = entry.recordNumber();
  if (settings.eventType == EventType::Marriages) {
    fillMarriage(record, names, run, settings, entry);
  } else {
    fillIndividual(record, names, run, settings, entry);
  }
  return record;
}

// Takes the first individual that has a name and is not marked 'D', looking no further than RIN
// 1000; without one the key is empty.
std::string treeKeyOf(NameFile& names, RunState& run) {
  if (run.tree != nullptr) return treeKeyOfTree(*run.tree);
  const int32_t last = std::min(run.indivCount, kTreeKeyLookahead);
  for (int32_t rin = 1; rin <= last; ++rin) {
    IndividualRecord individual;
    readIndividual(run.indivFile, rin, individual);
    if (individual.sexChar() == 'D') continue;
    const NameFields fields = nameFieldsOf(rin, individual);
    std::string key = formatSurnameFirst(names, fields);
    if (trimmed(key) == ",") continue;  // no name at all
    const PafDate& birth = individual.birthDate;
    // RIN 1 with birth bytes 1, 2 and 3 gives "HANOVER, Victoria|1|1.2.3", the name still in
    // CP437. A change of this form changes the key of trees already known by it.
    key += "|" + std::to_string(rin) + "|" + std::to_string(birth[0]) + "." +
           std::to_string(birth[1]) + "." + std::to_string(birth[2]);
    return key;
  }
  return {};
}

Status gatherEventRecords(RunContext& context, RunState& run, GatheredEvents& out) {
  // The records already there are counted in because several runs append to one vector; max keeps
  // a negative count from turning into a huge size_t.
  out.records.reserve(out.records.size() + static_cast<size_t>(std::max(run.eventCount, 0)));
  return forEachRecord(context, run, &out.treeKey, [&](EventRecord&& record) {
    out.records.push_back(std::move(record));
    return true;
  });
}

// Passes no key to fill; a caller that takes its records this way gets the key from treeKeyOfRun.
Status visitEventRecords(RunContext& context, RunState& run, const RecordVisitor& visit) {
  return forEachRecord(context, run, nullptr,
                       [&](const EventRecord& record) { return visit(record); });
}

std::string treeKeyOfRun(RunContext& context, RunState& run) {
  if (run.tree != nullptr) return treeKeyOfTree(*run.tree);
  NameFile names;
  openNames(context.state, names);
  return treeKeyOf(names, run);
}

// The source holds a reference, not a copy: the vector must outlive it and must not change while
// records are handed out. A visitor that stops early still gives Ok.
RecordSource recordsOf(const std::vector<EventRecord>& records) {
  return [&records](const RecordVisitor& visit) {
    for (const EventRecord& record : records) {
      if (!visit(record)) break;
    }
    return Status::ok();
  };
}

}  // namespace kelvor
