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
  uint8_t unused[2] = {};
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
  uint8_t unused[3] = {};
};

struct Tree {
  std::vector<Individual> individuals;
  std::vector<Family> families;
  std::vector<Event> events;
  std::vector<Index> links;  // family indexes of individuals, individual indexes of families
  std::string texts;         // the pool, UTF-8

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
