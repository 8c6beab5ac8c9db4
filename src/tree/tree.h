// The family tree: individuals, families and their events, whatever file
// they were read from.
//
//   Individuals and families sit in two vectors, named by 32-bit index
//   (kNone for nobody). Every text is a span of one UTF-8 pool, of any
//   length. An individual has a name in pieces (given, surname, surname
//   prefix, name prefix, name suffix, title), a sex, up to four events
//   (birth, christening, death, burial), a `died` mark, and its family
//   links, parents' families then own families, in file order. A family
//   has a husband, a wife, its children in order, a marriage and a
//   divorced mark. An event is a date and a place; a date keeps day, month,
//   year, the later year of a dual year, qualifier, calendar, the text as
//   written, and whether it could be read and is a day of its calendar.
//
// A tree read from a PAF database keeps, besides, every record's fields as
// the database stores them (PafIndividual, PafFamily, by record number):
// the links as numbers, the dates as their four bytes, the ID number and
// the sex as bytes, and the text of every name link. A PAF run reads those,
// so that its lists and work files stay what they were when it read the
// files; the model's fields are what a reader of any tree relies on.
//
// Every record is plain data without padding, so that the whole tree can
// be written to a file and read back as it is (tree_cache.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvor::tree {

using Index = uint32_t;
inline constexpr Index kNone = UINT32_MAX;

// A text of the pool; the empty text has length 0.
struct Text {
  uint32_t offset = 0;
  uint32_t length = 0;
  bool empty() const { return length == 0; }
};

enum class Qualifier : uint8_t {
  None,
  About,
  Estimated,
  Calculated,
  Before,
  After,
  Between,  // the first date of BET x AND y
  From,     // the first date of FROM x TO y
  To,
  Interpreted,
};

enum class Calendar : uint8_t { Gregorian, Julian, Other };

enum class DateState : uint8_t {
  Missing,     // no date given
  Ok,          // a day, month or year of its calendar
  Unreadable,  // given, but not a date (a phrase, a typing error, another calendar)
  Impossible,  // read, but no calendar has that day: 30 February, 31 April
};

struct Date {
  int32_t year = 0;       // 0 when the date has none
  int32_t laterYear = 0;  // the second year of a dual year (1713 for 1712/13), else 0
  Text text;              // as written
  uint8_t day = 0;        // 0 or 1..31
  uint8_t month = 0;      // 0 or 1..12
  Qualifier qualifier = Qualifier::None;
  Calendar calendar = Calendar::Gregorian;
  DateState state = DateState::Missing;
  uint8_t unused[3] = {};

  bool readable() const { return state == DateState::Ok; }
  // A dual year counts as its later year for ages.
  int32_t yearForAges() const { return laterYear != 0 ? laterYear : year; }
};

struct Event {
  Date date;
  Text place;
};

enum class EventKind : uint8_t { Birth, Christening, Death, Burial };
inline constexpr size_t kEventKinds = 4;

enum class Sex : uint8_t { Unknown, Male, Female };

struct Name {
  Text given;
  Text surname;        // without its prefix: "Medici" of "de Medici"
  Text surnamePrefix;  // "de"
  Text prefix;         // "Sir"
  Text suffix;         // "Jr."
  Text title;          // TITL
};

struct Individual {
  Name name;
  std::array<Index, kEventKinds> events = {kNone, kNone, kNone, kNone};  // into Tree::events
  uint32_t linksAt = 0;  // into Tree::links: parents' families, then own families
  uint16_t parentFamilies = 0;
  uint16_t ownFamilies = 0;
  uint32_t rin = 0;   // the record's RIN line, 0 when it has none or no number
  Text reference;     // REFN, else AFN
  uint32_t line = 0;  // of the record in its file, 0 when none
  Sex sex = Sex::Unknown;
  // Dead, though perhaps without a date: any death or burial, dated or not,
  // readable or not ("DEAT Y").
  bool died = false;
  // A deleted PAF record, which keeps its place so that RIN n stays
  // individual n - 1: no name, no events, in no family.
  bool deleted = false;
  uint8_t unused = 0;
};

struct Family {
  Index husband = kNone;
  Index wife = kNone;
  uint32_t childrenAt = 0;  // into Tree::links
  uint32_t childCount = 0;
  Index marriage = kNone;  // into Tree::events
  uint32_t rin = 0;
  Text reference;
  uint32_t line = 0;
  bool divorced = false;
  bool deleted = false;  // a deleted PAF record: nobody in it, in nobody's list
  uint8_t unused[2] = {};
};

// An INDIV2.DAT record as stored. Links are record numbers as read, 0 for
// none, whether or not they lie in range; a name link is a record number
// of NAME2.DAT (Tree::pafNames).
struct PafIndividual {
  uint16_t surname = 0;  // in a record on the deleted chain: the next deleted RIN
  std::array<uint16_t, 3> given = {};
  uint16_t title = 0;
  std::array<std::array<uint16_t, 4>, kEventKinds> places = {};  // Place1..4, by EventKind
  std::array<std::array<uint8_t, 4>, kEventKinds> dates = {};    // the packed dates, by EventKind
  uint16_t nextSibling = 0;
  uint16_t firstMarriage = 0;
  uint16_t parentsMarriage = 0;
  std::array<uint8_t, 10> idNumber = {};  // as stored, trailing blanks included
  uint8_t sex = 0;                        // 'M', 'F', 'D' deleted, any other byte unknown
  bool onDeletedChain = false;            // reached from the header's first deleted record
};

// A MARR2.DAT record as stored.
struct PafFamily {
  uint16_t husband = 0;  // in a record on the deleted chain: the next deleted MRIN
  uint16_t wife = 0;
  uint16_t firstChild = 0;
  uint16_t husbandNext = 0;
  uint16_t wifeNext = 0;
  std::array<uint8_t, 4> date = {};  // packed, compared byte by byte for the latest marriage
  uint8_t status = 0;                // 'Y' divorced, 'D' deleted
  bool onDeletedChain = false;
};

// A NAME2.DAT record's place in the name file's search tree, by name link
// as Tree::pafNames.
struct PafNameLinks {
  uint16_t smaller = 0;
  uint16_t greater = 0;
  uint8_t trailingBlanks = 0;  // stored after the text, which is kept without them
  uint8_t unused = 0;
};

// The numbers of the PAF file headers, as read. A record number up to the
// count and past the records kept (past the end of a short file, or past
// 65535) is a record of zero bytes.
struct PafHeader {
  int32_t individuals = 0;  // INDIV2.DAT recordCount
  int32_t firstDeletedIndividual = 0;
  int32_t families = 0;  // MARR2.DAT recordCount
  int32_t firstDeletedFamily = 0;
  int32_t names = 0;      // NAME2.DAT recordCount
  int32_t nameSlots = 0;  // the 21-byte slots NAME2.DAT holds, the header's among them
};

struct Tree {
  std::vector<Individual> individuals;
  std::vector<Family> families;
  std::vector<Event> events;
  std::vector<Index> links;  // family indexes of individuals, individual indexes of families
  std::string texts;         // the pool, UTF-8, each distinct text followed by a zero byte
  // Of a tree read from PAF, by index as individuals and families (RIN and
  // MRIN less one); empty otherwise.
  std::vector<PafIndividual> pafIndividuals;
  std::vector<PafFamily> pafFamilies;
  // The text of each name link from 0 (the header, empty) to the last
  // record the name file holds: NameFile::text in UTF-8, which pafBytes
  // (tree/paf_tree.h) turns back into the stored bytes. Never empty in a
  // tree read from PAF.
  std::vector<Text> pafNames;
  std::vector<PafNameLinks> pafNameTree;  // one for each of pafNames
  PafHeader pafHeader;

  bool fromPaf() const { return !pafNames.empty(); }
  // The text of a name link; the empty text for any link the name file has
  // no text for, as NameFile::text.
  std::string_view pafName(uint32_t link) const {
    return link < pafNames.size() ? text(pafNames[link]) : std::string_view();
  }
  std::string_view text(Text t) const { return std::string_view(texts).substr(t.offset, t.length); }
  const Event* event(const Individual& person, EventKind kind) const {
    const Index at = person.events[static_cast<size_t>(kind)];
    return at == kNone ? nullptr : &events[at];
  }
  const Event* marriage(const Family& family) const {
    return family.marriage == kNone ? nullptr : &events[family.marriage];
  }
  std::span<const Index> parentFamilies(const Individual& person) const {
    return std::span<const Index>(links).subspan(person.linksAt, person.parentFamilies);
  }
  std::span<const Index> ownFamilies(const Individual& person) const {
    return std::span<const Index>(links).subspan(person.linksAt + person.parentFamilies,
                                                 person.ownFamilies);
  }
  std::span<const Index> children(const Family& family) const {
    return std::span<const Index>(links).subspan(family.childrenAt, family.childCount);
  }
};

// True when the day exists in its month: the Julian calendar has a leap
// year every fourth year, the Gregorian one not in centuries not divisible
// by 400. `year` is the year of the new style, the later of a dual year.
bool isDayOfCalendar(int day, int month, int32_t year, Calendar calendar);

// Adds texts to a tree's pool, each distinct text once.
class TextPool {
 public:
  explicit TextPool(std::string& texts) : texts_(texts) {}
  // The text, trimmed of blanks at both ends; false in `fits` when the
  // pool would pass 4 GiB (the text is then left out).
  Text add(std::string_view text, bool& fits) { return add(text, hashOf(text), fits); }
  // The same with the text's hashOf, known before.
  Text add(std::string_view text, size_t hash, bool& fits);
  // The text with its blanks, as a PAF name keeps its leading ones.
  Text addUntrimmed(std::string_view text, bool& fits);
  // What add would return for a text the pool has already, else nothing.
  std::optional<Text> find(std::string_view text, size_t hash);
  // The hash of the text as add keeps it; its slot is fetched into the
  // cache ahead of the add that follows, which no longer waits for it.
  size_t hashOf(std::string_view text) const;
  void prefetch(size_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }
  // The distinct texts are numbered in the order they were first added:
  // the number of the text the last add returned, and how many there are.
  uint32_t lastEntry() const { return lastEntry_; }
  size_t entries() const { return used_; }

 private:
  void grow();
  Text insert(std::string_view text, size_t hash, bool& fits);

  struct Slot {
    Text text;  // length 0: a free slot
    uint32_t hash = 0;
    uint32_t entry = 0;
  };

  std::string& texts_;
  std::vector<Slot> slots_;  // open addressing
  size_t used_ = 0;
  uint32_t lastEntry_ = 0;
};

}  // namespace kelvor::tree
