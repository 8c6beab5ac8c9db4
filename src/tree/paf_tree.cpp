/*
 * Builds a Tree from a PAF directory in two stages: names and records are first copied in stored
 * form, then the model's people, families, events and links are made from those copies. The order
 * matters: names, records and deleted marks must be in place before the first person is filled.
 * People and families refer to shared arrays by position, so they are appended in record order and
 * a record's links in one run. findPafName and pafBytes go back from the tree's UTF-8 texts to
 * stored bytes.
 */
#include "tree/paf_tree.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "paf/names.h"
#include "paf/paf_date.h"
#include "paf/paf_files.h"
#include "platform/cp437.h"

namespace kelvor::tree {

namespace {

// All a 16-bit link can name.
constexpr int32_t kMostRecords = 65535;

// A negative count in the header gives 0 and one past the links' range is cut: -3 becomes 0, 70000
// becomes 65535.
size_t recordsKept(int32_t recordCount) {
  return static_cast<size_t>(std::clamp(recordCount, 0, kMostRecords));
}

bool inRange(uint32_t link, size_t records) { return link >= 1 && link <= records; }

std::string_view trimmedBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

Qualifier qualifierOf(const std::array<uint8_t, 4>& date) {
  // The last two bits of the third byte: "00" before, "01" about, "10"
  // none, "11" after.
  constexpr Qualifier kByBits[] = {Qualifier::Before, Qualifier::About, Qualifier::None,
                                   Qualifier::After};
  // The upper bits of the same byte belong to the rest of the date and are masked off: 0x81 gives
  // index 1, About.
  return kByBits[date[2] & 3];
}

// The packed date in the model's terms; Missing when it decodes to nothing.
Date dateOf(const std::array<uint8_t, 4>& packed) {
  Date date;
  const DecodedDate d = decodePafDate(packed);
  if (d.empty()) return date;
  date.day = static_cast<uint8_t>(d.day);
  date.month = static_cast<uint8_t>(d.month);
  date.year = d.year;
  date.qualifier = qualifierOf(packed);
  // Five bits of month, the low four of the second byte above the top bit of the third: 0x03 and
  // 0x80 give 3 * 2 + 1 = 7, July. The range is 0 to 31, so codes past 12 can occur.
  const int monthCode = (packed[1] % 16) * 2 + packed[2] / 128;
  // A month code past December ("SEE NOTE") or a day without a month is
  // no date of a calendar.
  if (monthCode > 12 || (d.day != 0 && d.month == 0)) {
    date.state = DateState::Unreadable;
  } else {
    // A day of 0 passes the check, so a year alone, or a month and year, is Ok, while 30 February
    // is Impossible. The decoded numbers stay in the date whatever its state.
    date.state = isDayOfCalendar(d.day, d.month, d.year, Calendar::Gregorian)
                     ? DateState::Ok
                     : DateState::Impossible;
  }
  return date;
}

class PafTreeReader {
 public:
  explicit PafTreeReader(PafTree& out) : tree_(out.tree), issues_(out.issues), pool_(tree_.texts) {}

  // The deleted marks of both tables must be complete before the first fill, since a person asks
  // about marriages, and a marriage about spouses and children, of lower or higher number.
  void read(const std::string& directory) {
    readNames(directory);
    readRecords(directory);
    // On the chain the surname or husband field holds the number of the next deleted record, not a
    // name or a person, so it must not be followed as an ordinary link there.
    markDeletedChain(tree_.pafHeader.firstDeletedIndividual, tree_.pafIndividuals,
                     &PafIndividual::surname, "individual");
    markDeletedChain(tree_.pafHeader.firstDeletedFamily, tree_.pafFamilies, &PafFamily::husband,
                     "marriage");
    people_ = tree_.pafIndividuals.size();
    families_ = tree_.pafFamilies.size();
    // One table serves the chains of marriages and of children, so it has the size of the larger;
    // the extra slot lets a record number be the index.
    seen_.assign(std::max(people_, families_) + 1, 0);
    tree_.individuals.reserve(people_);
    tree_.families.reserve(families_);
    tree_.events.reserve(kEventKinds * people_ + families_);
    tree_.links.reserve(3 * people_);
    for (size_t i = 0; i < people_; ++i) fillIndividual(i);
    for (size_t i = 0; i < families_; ++i) fillFamily(i);
  }

 private:
  // A text made of name texts (given names, a place, the ID number), kept
  // as it comes: almost every one is new, and asking the pool costs more
  // than the few megabytes a database of 65535 records can add.
  Text add(std::string_view text) {
    text = trimmedBlanks(text);
    if (text.empty()) return {};
    const Text kept{static_cast<uint32_t>(tree_.texts.size()), static_cast<uint32_t>(text.size())};
    tree_.texts.append(text);
    return kept;
  }

  void readNames(const std::string& directory) {
    NameFile names(directory);
    tree_.pafHeader.names = names.recordCount();
    // The links that lead to a text: 1 to recordCount, within the file.
    const int64_t held = std::min<int64_t>(names.recordCount(), names.slotsInFile() - 1);
    // With 500 records in the header and 301 slots in the file, held is min(500, 300) = 300. A
    // file without slots gives -1, which the clamp turns to 0.
    const auto count = static_cast<size_t>(std::clamp<int64_t>(held, 0, kMostRecords));
    tree_.pafHeader.nameSlots =
        static_cast<int32_t>(std::clamp<int64_t>(names.slotsInFile(), 0, INT32_MAX));
    // One entry more than the count, so that a name link is the index itself; entry 0 stays an
    // empty text.
    tree_.pafNames.assign(count + 1, Text{});
    tree_.pafNameTree.assign(count + 1, PafNameLinks{});
    for (size_t link = 1; link <= count; ++link) {
      const auto number = static_cast<int32_t>(link);
      const std::string_view text = names.text(number);
      bool fits = true;
      tree_.pafNames[link] = pool_.addUntrimmed(utf8FromCp437(text), fits);
      const NameRecord& record = names.record(number);
      // The third value is how many blanks text() dropped from the stored text: 5 bytes stored and
      // 3 kept give 2. findPafName needs it to rebuild the record.
      tree_.pafNameTree[link] = PafNameLinks{
          static_cast<uint16_t>(record.smallerLink), static_cast<uint16_t>(record.greaterLink),
          static_cast<uint8_t>(storedText(record).size() - text.size()), 0};
    }
  }

  void readRecords(const std::string& directory) {
    // The headers were read before: the files are there.
    PafFile indiv, marr;
    indiv.open(directory, kIndividualFileName, kIndividualRecordLength);
    marr.open(directory, kMarriageFileName, kMarriageRecordLength);
    tree_.pafIndividuals.resize(recordsKept(tree_.pafHeader.individuals));
    IndividualRecord r;
    for (size_t i = 0; i < tree_.pafIndividuals.size(); ++i) {
      readIndividual(indiv, static_cast<int32_t>(i + 1), r);
      tree_.pafIndividuals[i] = storedIndividual(r);
    }
    tree_.pafFamilies.resize(recordsKept(tree_.pafHeader.families));
    MarriageRecord m;
    for (size_t i = 0; i < tree_.pafFamilies.size(); ++i) {
      readMarriage(marr, static_cast<int32_t>(i + 1), m);
      tree_.pafFamilies[i] = storedFamily(m);
    }
  }

  static PafIndividual storedIndividual(const IndividualRecord& r) {
    const auto link = [](int32_t value) { return static_cast<uint16_t>(value); };
    const auto places = [&](const std::array<int32_t, 4>& links) {
      return std::array<uint16_t, 4>{link(links[0]), link(links[1]), link(links[2]),
                                     link(links[3])};
    };
    PafIndividual p;
    p.surname = link(r.surnameLink);
    p.given = {link(r.given1Link), link(r.given2Link), link(r.given3Link)};
    p.title = link(r.titleLink);
    // Places and dates go in the order birth, christening, death, burial, which must be that of
    // EventKind: fillIndividual uses the position as the event kind and picks the death and burial
    // dates by EventKind.
    p.places = {places(r.birthPlaceLinks), places(r.christeningPlaceLinks),
                places(r.deathPlaceLinks), places(r.burialPlaceLinks)};
    p.dates = {r.birthDate, r.christeningDate, r.deathDate, r.burialDate};
    p.nextSibling = link(r.nextSiblingLink);
    p.firstMarriage = link(r.firstMarriageLink);
    p.parentsMarriage = link(r.parentsMarriageLink);
    p.idNumber = r.idNumber;
    p.sex = r.sex[0];
    return p;
  }

  static PafFamily storedFamily(const MarriageRecord& m) {
    PafFamily f;
    f.husband = static_cast<uint16_t>(m.husbandLink);
    f.wife = static_cast<uint16_t>(m.wifeLink);
    f.firstChild = static_cast<uint16_t>(m.firstChildLink);
    f.husbandNext = static_cast<uint16_t>(m.husbandNextMarriageLink);
    f.wifeNext = static_cast<uint16_t>(m.wifeNextMarriageLink);
    f.date = m.marriageDate;
    f.status = m.statusFlag[0];
    return f;
  }

  // The chain from the header's first deleted record through the first
  // field of each; it ends outside 1..recordCount or at a record it met.
  template <typename Record>
  void markDeletedChain(int32_t head, std::vector<Record>& records, uint16_t Record::*next,
                        const char* kind) {
    // The mark set on a record also tells that the chain has met it. With head 5, and 5 leading to
    // 9 and 9 back to 5, both are marked once and the second visit to 5 adds a LinkLoop. A
    // negative head counts as 0 and ends the walk at once.
    int64_t link = head;
    while (inRange(static_cast<uint32_t>(std::max<int64_t>(link, 0)), records.size())) {
      Record& r = records[static_cast<size_t>(link - 1)];
      if (r.onDeletedChain) {
        issues_.add(TreeIssue::LinkLoop, link,
                    std::string("the chain of deleted ") + kind + "s comes back to " +
                        std::to_string(link));
        return;
      }
      r.onDeletedChain = true;
      link = r.*next;
    }
  }

  bool personDeleted(size_t at) const {
    const PafIndividual& p = tree_.pafIndividuals[at];
    return p.onDeletedChain || p.sex == 'D';
  }
  bool familyDeleted(size_t at) const {
    const PafFamily& f = tree_.pafFamilies[at];
    return f.onDeletedChain || f.status == 'D';
  }

  void unknownLink(int64_t record, const std::string& what) {
    issues_.add(TreeIssue::UnknownLink, record, what);
  }

  // The text of a name link of record `rin`, counted when the name file
  // has none for it.
  Text nameText(uint32_t rin, uint16_t link) {
    if (link == 0) return {};
    if (link >= tree_.pafNames.size()) {
      unknownLink(rin, "individual " + std::to_string(rin) + ": name link " + std::to_string(link) +
                           " past the name file");
      return {};
    }
    return tree_.pafNames[link];
  }

  void fillIndividual(size_t at) {
    const PafIndividual& p = tree_.pafIndividuals[at];
    const auto rin = static_cast<uint32_t>(at + 1);
    Individual person;
    person.rin = rin;
    // Taken before the person adds links. The parents' marriage goes in first, then the own
    // marriages: with linksAt 40, one parent family and two own, entry 40 is the parents' and 41
    // and 42 are the own.
    person.linksAt = static_cast<uint32_t>(tree_.links.size());
    if (personDeleted(at)) {
      person.deleted = true;
      // A deleted record still takes its place, or the later ones would no longer stand at rin -
      // 1.
      tree_.individuals.push_back(person);
      return;
    }
    // addEvent reuses this buffer for places, so the given name has to be added to the texts
    // before the first event is made.
    std::string& given = joined_;
    given.clear();
    for (const uint16_t link : p.given) {
      const std::string_view part = tree_.text(nameText(rin, link));
      if (part.empty()) continue;
      if (!given.empty()) given += ' ';
      given += part;
    }
    person.name.given = add(given);
    person.name.surname = nameText(rin, p.surname);
    person.name.title = nameText(rin, p.title);
    person.reference = add(utf8FromCp437(
        std::string_view(reinterpret_cast<const char*>(p.idNumber.data()), p.idNumber.size())));
    person.sex = p.sex == 'M' ? Sex::Male : p.sex == 'F' ? Sex::Female : Sex::Unknown;
    for (size_t kind = 0; kind < kEventKinds; ++kind) person.events[kind] = addEvent(rin, p, kind);
    // An unreadable or impossible date still counts, since the test is whether it decodes to
    // something. A death place alone makes an event but does not set died.
    person.died = !decodePafDate(p.dates[static_cast<size_t>(EventKind::Death)]).empty() ||
                  !decodePafDate(p.dates[static_cast<size_t>(EventKind::Burial)]).empty();
    person.parentFamilies = linkParentFamily(rin, p.parentsMarriage);
    person.ownFamilies = linkOwnFamilies(rin, p);
    tree_.individuals.push_back(person);
  }

  Index addEvent(uint32_t rin, const PafIndividual& p, size_t kind) {
    std::string& place = joined_;
    place.clear();
    for (const uint16_t link : p.places[kind]) {
      // Blanks are cut before the test, so a part of blanks leaves no stray comma: "Provo", " "
      // and "Utah" give "Provo, Utah".
      const std::string_view part = trimmedBlanks(tree_.text(nameText(rin, link)));
      if (part.empty()) continue;
      if (!place.empty()) place += ", ";
      place += part;
    }
    Event event;
    event.date = dateOf(p.dates[kind]);
    // Only a missing date with no place drops the event; a place alone, or a date that is
    // unreadable, keeps it.
    if (event.date.state == DateState::Missing && place.empty()) return kNone;
    event.place = add(place);
    tree_.events.push_back(event);
    return static_cast<Index>(tree_.events.size() - 1);
  }

  uint16_t linkParentFamily(uint32_t rin, uint16_t link) {
    if (link == 0) return 0;
    if (!inRange(link, families_)) {
      unknownLink(rin, "individual " + std::to_string(rin) + ": parents' marriage " +
                           std::to_string(link) + " past the last marriage");
      return 0;
    }
    if (familyDeleted(link - 1u)) return 0;
    tree_.links.push_back(link - 1u);
    return 1;
  }

  // The own marriages along the chain of the person's sex.
  uint16_t linkOwnFamilies(uint32_t rin, const PafIndividual& p) {
    // A new number for this walk makes the marks of earlier walks stale, so seen_ is not cleared
    // between them. Numbers start at 1, so the 0 that seen_ begins with matches no walk.
    const uint32_t chain = ++chain_;
    uint16_t count = 0;
    for (uint32_t m = p.firstMarriage; m != 0;) {
      if (!inRange(m, families_)) {
        unknownLink(rin, "individual " + std::to_string(rin) + ": marriage " + std::to_string(m) +
                             " past the last marriage");
        break;
      }
      // If marriage 7 leads to 12 and 12 back to 7, both are met once and the return to 7 ends the
      // walk with an issue.
      if (seen_[m] == chain) {
        issues_.add(TreeIssue::LinkLoop, rin,
                    "individual " + std::to_string(rin) +
                        ": the chain of marriages comes back to " + std::to_string(m));
        break;
      }
      seen_[m] = chain;
      if (!familyDeleted(m - 1)) {
        tree_.links.push_back(m - 1);
        ++count;  // at most 65535 distinct marriages
      }
      const PafFamily& f = tree_.pafFamilies[m - 1];
      m = p.sex == 'M' ? f.husbandNext : p.sex == 'F' ? f.wifeNext : 0;
    }
    return count;
  }

  // The spouse at `link`, kNone for none, a deleted one or one out of range.
  Index spouse(uint32_t mrin, uint16_t link, const char* side) {
    if (link == 0) return kNone;
    if (!inRange(link, people_)) {
      unknownLink(mrin, "marriage " + std::to_string(mrin) + ": " + side + " " +
                            std::to_string(link) + " past the last individual");
      return kNone;
    }
    return personDeleted(link - 1u) ? kNone : link - 1u;
  }

  void fillFamily(size_t at) {
    const PafFamily& f = tree_.pafFamilies[at];
    const auto mrin = static_cast<uint32_t>(at + 1);
    Family family;
    family.rin = mrin;
    family.childrenAt = static_cast<uint32_t>(tree_.links.size());
    if (familyDeleted(at)) {
      family.deleted = true;
      tree_.families.push_back(family);
      return;
    }
    family.husband = spouse(mrin, f.husband, "husband");
    family.wife = spouse(mrin, f.wife, "wife");
    family.divorced = f.status == 'Y';
    const Date date = dateOf(f.date);
    // An unreadable or impossible marriage date still makes an event; its place is left empty,
    // since the stored family has none.
    if (date.state != DateState::Missing) {
      tree_.events.push_back(Event{date, {}});
      family.marriage = static_cast<Index>(tree_.events.size() - 1);
    }
    family.childCount = linkChildren(mrin, f.firstChild);
    tree_.families.push_back(family);
  }

  // The first child, then each child's next sibling.
  uint32_t linkChildren(uint32_t mrin, uint32_t first) {
    // seen_ now holds individual numbers where it held marriage numbers; the fresh chain number
    // keeps an old mark for marriage 7 from being read as a visit to child 7.
    const uint32_t chain = ++chain_;
    uint32_t count = 0;
    for (uint32_t c = first; c != 0;) {
      if (!inRange(c, people_)) {
        unknownLink(mrin, "marriage " + std::to_string(mrin) + ": child " + std::to_string(c) +
                              " past the last individual");
        break;
      }
      if (seen_[c] == chain) {
        issues_.add(TreeIssue::LinkLoop, mrin,
                    "marriage " + std::to_string(mrin) + ": the chain of children comes back to " +
                        std::to_string(c));
        break;
      }
      seen_[c] = chain;
      if (!personDeleted(c - 1)) {
        tree_.links.push_back(c - 1);
        ++count;
      }
      // Membership rests on the sibling links: a child's own parentsMarriage is not compared with
      // this marriage.
      c = tree_.pafIndividuals[c - 1].nextSibling;
    }
    return count;
  }

  Tree& tree_;
  TreeIssues& issues_;
  TextPool pool_;
  size_t people_ = 0;
  size_t families_ = 0;
  // The chain that met a record last, by record number: a chain ends at its
  // first repeat.
  std::vector<uint32_t> seen_;
  uint32_t chain_ = 0;
  std::string joined_;  // a name or place being put together, kept for its room
};

// The glyph of every byte but 0 (a blank, as byte 32 is), by glyph.
std::vector<std::pair<char32_t, uint8_t>> glyphBytes() {
  std::vector<std::pair<char32_t, uint8_t>> table;
  for (int byte = 1; byte < 256; ++byte) {
    table.emplace_back(cp437ToUnicode(static_cast<uint8_t>(byte)), static_cast<uint8_t>(byte));
  }
  // Sorted by glyph, then by byte, as the binary search in pafBytes requires.
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

StatusOr<PafTree> readPafTree(const std::string& directory) {
  // Both headers are read before the records, so a failure returns no partial tree. When both
  // fail, the status is that of the individuals.
  StatusOr<PafFileHeader> indiv = readPafHeader(directory, kIndividualFileName);
  if (!indiv.isOk()) return indiv.status();
  StatusOr<PafFileHeader> marr = readPafHeader(directory, kMarriageFileName);
  if (!marr.isOk()) return marr.status();
  PafTree out;
  out.tree.pafHeader.individuals = indiv.value().recordCount;
  out.tree.pafHeader.firstDeletedIndividual = indiv.value().firstDeletedRecord;
  out.tree.pafHeader.families = marr.value().recordCount;
  out.tree.pafHeader.firstDeletedFamily = marr.value().firstDeletedRecord;
  PafTreeReader(out).read(directory);
  return out;
}

int32_t findPafName(const Tree& tree, std::string_view text) {
  const auto record = [&tree](int32_t number) {
    NameRecord r;
    const auto at = static_cast<uint32_t>(number);
    if (at >= tree.pafNames.size()) return r;  // a record of zero bytes, as the file reads
    const PafNameLinks& links = tree.pafNameTree[at];
    r.smallerLink = links.smaller;
    r.greaterLink = links.greater;
    // A kept text of 3 characters with 2 trailing blanks becomes 5 bytes again, so the search
    // compares the stored form. The copy below is cut to the field's width.
    const std::string stored = pafBytes(tree.pafName(at)) + std::string(links.trailingBlanks, ' ');
    std::memcpy(r.nameText.data(), stored.data(), std::min(stored.size(), r.nameText.size()));
    return r;
  };
  return findNameRecord(record, tree.pafHeader.names, tree.pafHeader.nameSlots, text);
}

std::string pafBytes(std::string_view utf8) {
  static const std::vector<std::pair<char32_t, uint8_t>> kByGlyph = glyphBytes();
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (n == 1) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // The shift leaves the lead byte's share of the character. For é, bytes C3 A9, the length is
    // 2, the lead gives 3, and (3 << 6) | 0x29 = 0xE9, which the table turns into byte 0x82.
    char32_t ch = lead & (0x7F >> n);
    for (size_t k = 1; k < n && i + k < utf8.size(); ++k) {
      ch = (ch << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    }
    // Byte 0 is below the table's bytes, so the search lands on the first entry of the glyph if
    // there is one.
    const auto found =
        std::lower_bound(kByGlyph.begin(), kByGlyph.end(), std::pair<char32_t, uint8_t>{ch, 0});
    out += found != kByGlyph.end() && found->first == ch ? static_cast<char>(found->second) : '?';
    i += n;
  }
  return out;
}

}  // namespace kelvor::tree
