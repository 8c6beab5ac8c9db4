/*
 * Builds the event record of one list entry from the tree in memory: day, month and year come from
 * the entry's key, while names, place and the wording of the date come from the tree.
 * treeEventRecord takes one path for marriages and another for individuals, and both end in
 * setTreeDate. prefetchTreeEventRecord may be run on the same entry beforehand, with the steps
 * Record, Links and Texts in that order, as each step reads what the one before brought into the
 * cache; it changes nothing in the result. treeKeyOfTree stands apart and makes a key text from
 * the first individual with a name.
 */
#include "calendar/tree_event_record.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "paf/paf_date.h"
#include "platform/unicode_text.h"
#include "report/entry_facts.h"
#include "selection/individual_event.h"

namespace kelvor {

namespace {

using tree::Calendar;
using tree::EventKind;
using tree::Qualifier;

// The tree key looks this far for an individual with a name, as on PAF.
constexpr size_t kTreeKeyLookahead = 1000;
constexpr const char* kUnknownSpouse = "Unknown";

// The qualifier word a list writes for each word a date may start with:
// EST and CAL are guesses like ABT; BET x AND y is after x; the first date
// of FROM x TO y, TO x and INT x stand as they are.
struct QualifierWord {
  Qualifier written;
  DateQualifier shown;
};
constexpr std::array<QualifierWord, 10> kQualifierWords = {{
    {Qualifier::None, DateQualifier::None},
    {Qualifier::About, DateQualifier::About},
    {Qualifier::Estimated, DateQualifier::About},
    {Qualifier::Calculated, DateQualifier::About},
    {Qualifier::Before, DateQualifier::Before},
    {Qualifier::After, DateQualifier::After},
    {Qualifier::Between, DateQualifier::After},
    {Qualifier::From, DateQualifier::None},
    {Qualifier::To, DateQualifier::None},
    {Qualifier::Interpreted, DateQualifier::None},
}};

// A qualifier without a row in the table is shown as none, so a new one needs its own row to
// appear in the lists.
DateQualifier shownQualifier(Qualifier written) {
  for (const QualifierWord& word : kQualifierWords) {
    if (word.written == written) return word.shown;
  }
  return DateQualifier::None;
}

// A name as a calendar reads it: "Frederick_II" is "Frederick II".
std::string plainWords(std::string_view text) {
  std::string words(text);
  std::replace(words.begin(), words.end(), '_', ' ');
  return words;
}

void makePlain(std::string& words) { std::replace(words.begin(), words.end(), '_', ' '); }

// Puts a space between words only; an empty word adds nothing, so missing parts of a name leave no
// double spaces.
void appendWord(std::string& out, std::string_view word) {
  if (word.empty()) return;
  if (!out.empty()) out += ' ';
  out += word;
}

// The three forms of one name: given "Mary Ann" and surname "Smith" make "Mary Ann SMITH", "SMITH,
// Mary Ann" and "Mary".
struct TreeNames {
  std::string givenFirst;
  std::string indexName;
  std::string firstName;
};

// The words of a name given first, in order; the index name puts the
// surname part first and keeps the others in this order.
enum class NameWord { Prefix, Given, Surname, Suffix, Title };
constexpr std::array<NameWord, 5> kGivenFirstOrder = {
    NameWord::Prefix, NameWord::Given, NameWord::Surname, NameWord::Suffix, NameWord::Title};

std::string_view wordOf(const tree::Tree& tree, const tree::Name& name, NameWord word) {
  switch (word) {
    case NameWord::Prefix:
      return tree.text(name.prefix);
    case NameWord::Given:
      return tree.text(name.given);
    case NameWord::Suffix:
      return tree.text(name.suffix);
    case NameWord::Title:
      return tree.text(name.title);
    // The surname has no single text here: namesOf joins it from its prefix and capitals, and
    // handles this case before it calls wordOf.
    case NameWord::Surname:
      break;
  }
  return {};
}

// The names of an individual; `married` is the married surname, or empty.
TreeNames namesOf(const tree::Tree& tree, const tree::Individual& person, std::string_view married,
                  const tree::TreeRecords* records) {
  const tree::Name& n = person.name;
  // Only the surname itself is put in capitals. Its prefix stays as written, so "van" and "Beek"
  // give "van BEEK".
  std::string surnamePart(tree.text(n.surnamePrefix));
  if (records != nullptr) {
    appendWord(surnamePart, records->capitalsOf(n.surname));
  } else {
    appendWord(surnamePart, upperCaseText(tree.text(n.surname)));
  }
  // "Mary (SMITH) JONES", indexed "JONES, Mary (SMITH)".
  const std::string marriedSurname = married.empty() ? std::string() : upperCaseText(married);
  TreeNames names;
  names.indexName = married.empty() ? surnamePart : marriedSurname;
  // The comma is added even when the surname is empty, so an individual without any name has
  // exactly "," as index name; treeKeyOfTree relies on this.
  names.indexName += ',';
  for (const NameWord word : kGivenFirstOrder) {
    if (word == NameWord::Surname) {
      appendWord(names.givenFirst,
                 married.empty() ? surnamePart : "(" + surnamePart + ") " + marriedSurname);
      continue;
    }
    const std::string_view text = wordOf(tree, n, word);
    appendWord(names.givenFirst, text);
    if (text.empty()) continue;
    names.indexName += ' ';
    names.indexName += text;
  }
  // Added after the loop, so the surname in brackets follows the suffix and title too.
  if (!married.empty()) names.indexName += " (" + surnamePart + ")";
  makePlain(names.givenFirst);
  makePlain(names.indexName);
  const std::string_view given = tree.text(n.given);
  // The cut at the first space comes before underscores turn into spaces, so "Anna_Maria Louise"
  // gives "Anna Maria". Without a space the whole given name is taken.
  names.firstName = plainWords(given.substr(0, given.find(' ')));
  return names;
}

// Record numbers start at 1 and the vector at 0. A number outside the tree gives null, which
// callers must check.
const tree::Individual* individualAt(const tree::Tree& tree, int64_t number) {
  if (number < 1 || static_cast<size_t>(number) > tree.individuals.size()) return nullptr;
  return &tree.individuals[static_cast<size_t>(number - 1)];
}

const tree::Individual* spouseAt(const tree::Tree& tree, tree::Index index) {
  // The index is widened before 1 is added, so the sum cannot wrap around.
  return index == tree::kNone ? nullptr : individualAt(tree, int64_t{index} + 1);
}

// The selection's own rule (selection/individual_event.h), on the birth
// date it read: a birth whose date a list cannot show (30 February) has no
// day or month there, and the christening stands in for it.
bool christeningStandsIn(const RunSettings& settings, const tree::Tree& tree,
                         const tree::Individual& person) {
  // Only the birth date is filled in for the rule; without a birth event it keeps its default
  // value.
  IndividualRecord read;
  if (const tree::Event* birth = tree.event(person, EventKind::Birth)) {
    read.birthDate = tree::pafDateOf(birth->date);
  }
  return kelvor::christeningStandsIn(settings, read);
}

EventKind eventKindOf(EventType type, bool christening) {
  // The christening is tested first because it replaces the event that the type would choose.
  if (christening) return EventKind::Christening;
  switch (type) {
    case EventType::Deaths:
      return EventKind::Death;
    case EventType::Burials:
      return EventKind::Burial;
    case EventType::Birthdays:
    case EventType::Marriages:
      break;
  }
  return EventKind::Birth;
}

// The year as written: "1712/13" for a dual year, whatever digits follow
// its slash; the later year's last two when the text has none.
std::string yearText(const tree::Tree& tree, const tree::Date& date) {
  const std::string first = std::to_string(date.year);
  if (date.laterYear == 0) return first;
  const std::string_view written = tree.text(date.text);
  // Looks for the first year and its slash in the written date, to copy the digits after them
  // unchanged. With no such text, or no digit after the slash, the later year is used below.
  const size_t at = written.find(first + "/");
  if (at != std::string_view::npos) {
    const size_t from = at + first.size() + 1;
    size_t to = from;
    while (to < written.size() && written[to] >= '0' && written[to] <= '9') ++to;
    if (to > from) return first + "/" + std::string(written.substr(from, to - from));
  }
  char later[4];
  // Two digits with a leading zero: 1699 with the later year 1700 gives "1699/00".
  std::snprintf(later, sizeof later, "%02d", static_cast<int>(date.laterYear % 100));
  return first + "/" + later;
}

// The fields and text of the record's date: day, month and year of the
// entry's key, the year being the later of a dual year (the key holds the
// first, as the lists show it), the text as the lists write it, with the
// qualifier, the dual year and the calendar of `date`.
void setTreeDate(EventRecord& record, const tree::Tree& tree, DateKey key, const tree::Date* date) {
  record.dateKey = key;
  // The key packs month, day and year as decimal digits: 3251712 is month 3, day 25, year 1712.
  record.month = static_cast<int16_t>(key / 1000000);
  record.day = static_cast<int16_t>(key / 10000 % 100);
  record.year = static_cast<int16_t>(key % 10000);
  // The later year is taken only when the tree's date has the same first year as the key: key year
  // 1712 with a date of 1712/13 gives 1713. For any other date the key's year stands.
  if (date != nullptr && date->laterYear != 0 && date->year == record.year) {
    record.year = static_cast<int16_t>(date->laterYear);
  }
  record.qualifier = date == nullptr ? DateQualifier::None : shownQualifier(date->qualifier);
  std::string text = std::to_string(record.day) + " " + monthAbbreviation(record.month) + " ";
  // A tree date without a year falls back to the year of the key.
  text += date == nullptr || date->year == 0 ? std::to_string(record.year) : yearText(tree, *date);
  if (date != nullptr && date->calendar == Calendar::Julian) text += " (Julian)";
  // The qualifier goes in front last, once the day, month, year and calendar mark are joined.
  if (record.qualifier != DateQualifier::None) {
    text = std::string(qualifierWord(record.qualifier)) + " " + text;
  }
  record.dateText = std::move(text);
}

RecordPerson personOf(const tree::Tree& tree, const tree::Individual& person, int32_t rin,
                      std::string_view married, const tree::TreeRecords* records) {
  TreeNames names = namesOf(tree, person, married, records);
  return RecordPerson{rin, true, std::move(names.givenFirst), std::move(names.indexName),
                      std::move(names.firstName)};
}

// Stands for a spouse the tree does not have: number 0, false where personOf gives true, and no
// first name.
RecordPerson unknownSpouse() { return RecordPerson{0, false, kUnknownSpouse, kUnknownSpouse, {}}; }

void fillIndividual(EventRecord& record, const tree::Tree& tree, const RunSettings& settings,
                    const EventEntry& entry, const tree::TreeRecords* records) {
  const tree::Individual* person = individualAt(tree, entry.recordNumber());
  // With a number outside the tree, the record keeps only what the entry itself tells: its date
  // and whether it counts as living. Its people, name and place stay unset.
  if (person == nullptr) {
    record.living = eventFactsWith(settings, entry, false).living;
    setTreeDate(record, tree, entry.dateKey(), nullptr);
    return;
  }
  // The entry's value is used as a link to a married surname only when the setting asks for
  // married names; otherwise the link is 0.
  const int32_t marriedLink = settings.marriedNames ? entry.sexMarkOrMarriedSurname() : 0;
  const std::string_view married =
      records != nullptr ? records->text(marriedLink) : tree::poolText(tree, marriedLink);
  record.people.push_back(personOf(tree, *person, entry.recordNumber(), married, records));
  record.name = record.people.back().givenFirst;
  record.idNumber = std::string(tree.text(person->reference));
  // Has to be known before the event is looked up: it decides whether the place and the date's
  // wording come from the birth or the christening.
  record.christening = christeningStandsIn(settings, tree, *person);
  record.living = eventFactsWith(settings, entry, person->died).living;
  const tree::Event* event =
      tree.event(*person, eventKindOf(settings.eventType, record.christening));
  // Without the event the place stays empty, and the date text is made from the key alone.
  if (event != nullptr) record.place = std::string(tree.text(event->place));
  record.wholePlace = true;
  setTreeDate(record, tree, entry.dateKey(), event == nullptr ? nullptr : &event->date);
}

void fillMarriage(EventRecord& record, const tree::Tree& tree, const RunSettings& settings,
                  const EventEntry& entry, const tree::TreeRecords* records) {
  const int32_t mrin = entry.recordNumber();
  const bool inTree = mrin >= 1 && static_cast<size_t>(mrin) <= tree.families.size();
  const tree::Family* family = inTree ? &tree.families[static_cast<size_t>(mrin - 1)] : nullptr;
  // Becomes true as soon as one of the two spouses has died.
  bool died = false;
  for (const tree::Index index :
       {family ? family->husband : tree::kNone, family ? family->wife : tree::kNone}) {
    const tree::Individual* spouse = spouseAt(tree, index);
    if (spouse == nullptr) {
      // Each turn of the loop adds exactly one person, husband first, even when the family or the
      // spouse is missing. The name built below needs both entries.
      record.people.push_back(unknownSpouse());
      continue;
    }
    // The empty married surname gives each spouse under their own surname, whatever the settings
    // say; index + 1 is the record number.
    record.people.push_back(personOf(tree, *spouse, static_cast<int32_t>(index + 1), {}, records));
    died = died || spouse->died;
  }
  record.name = record.people[0].givenFirst + " and " + record.people[1].givenFirst;
  record.divorced = entry.divorceMark() > 0;
  record.living = eventFactsWith(settings, entry, died).living;
  const tree::Event* marriage = family == nullptr ? nullptr : tree.marriage(*family);
  if (marriage != nullptr) record.place = std::string(tree.text(marriage->place));
  record.wholePlace = true;
  setTreeDate(record, tree, entry.dateKey(), marriage == nullptr ? nullptr : &marriage->date);
}

// A prefetch is only a hint to the processor: it reads no value and does not fault on a bad
// address.
void fetch(const void* at) { __builtin_prefetch(at); }

// Every cache line of the value.
template <class T>
void fetchWhole(const T& value) {
  const auto* bytes = reinterpret_cast<const char*>(&value);
  for (size_t at = 0; at < sizeof(T); at += 64) fetch(bytes + at);
  // The value need not start on a line boundary, so the steps of 64 can miss its last line. With
  // 100 bytes starting at byte 60 of a line, the steps touch bytes 60 and 124, but the value ends
  // at 159, one line further.
  fetch(bytes + sizeof(T) - 1);
}

void fetchText(const tree::Tree& tree, tree::Text text) {
  // Fetches the line where the text begins, which is enough for a short one; an empty text has
  // nothing to fetch.
  if (text.length > 0) fetch(tree.texts.data() + text.offset);
}

void fetchNames(const tree::Tree& tree, const tree::Individual& person) {
  fetchText(tree, person.name.given);
  fetchText(tree, person.name.surname);
  fetchText(tree, person.reference);
}

// The event is fetched in the Links step and read in the Texts step to find its place. Reading it
// any earlier would wait for memory, which the steps are there to avoid.
void fetchEvent(const tree::Tree& tree, tree::Index event, FetchStep step) {
  if (event == tree::kNone) return;
  if (step == FetchStep::Links) fetch(&tree.events[event]);
  if (step == FetchStep::Texts) fetchText(tree, tree.events[event].place);
}

void prefetchIndividualEvent(const tree::Tree& tree, const RunSettings& settings,
                             const tree::Individual& person, FetchStep step) {
  if (step == FetchStep::Record) {
    fetchWhole(person);
    return;
  }
  if (step == FetchStep::Links) fetchNames(tree, person);
  // Whether the christening stands in is known only from the birth date, which may not be in the
  // cache yet. So the type's own event is fetched here, and the christening as well when the
  // settings allow it.
  fetchEvent(tree, person.events[static_cast<size_t>(eventKindOf(settings.eventType, false))],
             step);
  if (settings.christenings) {
    fetchEvent(tree, person.events[static_cast<size_t>(EventKind::Christening)], step);
  }
}

void prefetchMarriage(const tree::Tree& tree, const tree::Family& family, FetchStep step) {
  if (step == FetchStep::Record) {
    fetchWhole(family);
    return;
  }
  fetchEvent(tree, family.marriage, step);
  for (const tree::Index index : {family.husband, family.wife}) {
    const tree::Individual* spouse = spouseAt(tree, index);
    if (spouse == nullptr) continue;
    // Spouses are reached through the family, so they run one step behind an individual's own
    // entry: their records come with Links and their names with Texts.
    if (step == FetchStep::Links) fetchWhole(*spouse);
    if (step == FetchStep::Texts) fetchNames(tree, *spouse);
  }
}

}  // namespace

void prefetchTreeEventRecord(const tree::Tree& tree, const RunSettings& settings,
                             const EventEntry& entry, FetchStep step) {
  const int64_t number = entry.recordNumber();
  // The entry's number counts families for marriages and individuals for the other types. Numbers
  // outside the tree are skipped, as treeEventRecord copes with them itself.
  if (settings.eventType != EventType::Marriages) {
    const tree::Individual* person = individualAt(tree, number);
    if (person != nullptr) prefetchIndividualEvent(tree, settings, *person, step);
    return;
  }
  if (number >= 1 && static_cast<size_t>(number) <= tree.families.size()) {
    prefetchMarriage(tree, tree.families[static_cast<size_t>(number - 1)], step);
  }
}

// `records` may be null: capitals are then made from the tree's surnames, and married surnames are
// read from the tree itself.
EventRecord treeEventRecord(const tree::Tree& tree, const RunSettings& settings,
                            const EventEntry& entry, const tree::TreeRecords* records) {
  EventRecord record;
  record.kind = settings.eventType;
  record.livingList = settings.livingOnly;
  record.recordNumber = entry.recordNumber();
  if (settings.eventType == EventType::Marriages) {
    fillMarriage(record, tree, settings, entry, records);
  } else {
    fillIndividual(record, tree, settings, entry, records);
  }
  return record;
}

// The key joins index name, record number and birth date, as in "SMITH, John|1|5.3.1850". Deleted
// and nameless individuals are passed over but still counted in the number. A missing birth gives
// the parts of a default date, and no name within the lookahead gives an empty key.
std::string treeKeyOfTree(const tree::Tree& tree) {
  const size_t last = std::min(tree.individuals.size(), kTreeKeyLookahead);
  for (size_t i = 0; i < last; ++i) {
    const tree::Individual& person = tree.individuals[i];
    if (person.deleted) continue;
    const std::string indexName = namesOf(tree, person, {}, nullptr).indexName;
    if (indexName == ",") continue;  // no name at all
    const tree::Event* birth = tree.event(person, EventKind::Birth);
    const tree::Date date = birth == nullptr ? tree::Date{} : birth->date;
    return indexName + "|" + std::to_string(i + 1) + "|" + std::to_string(date.day) + "." +
           std::to_string(date.month) + "." + std::to_string(date.yearForAges());
  }
  return {};
}

}  // namespace kelvor
