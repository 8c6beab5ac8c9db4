/*
 * Presents a tree's individuals and families as numbered records and resolves text links and name
 * searches over them. Links run through three stores laid end to end: the tree's own pool, then
 * the surnames joined with their prefix, then the single given names. The constructor finishes the
 * joined surnames first, because the links of given names start behind them and would shift if
 * that store grew later. Given names, capitals and the search index are made at first use in
 * mutable members, so const calls also write to shared state, and no lock guards it.
 */
#include "tree/tree_records.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/unicode_text.h"

namespace kelvor::tree {

namespace {

// One below INT32_MAX, so that a count of records and even that count plus one still fit in an
// int32_t.
constexpr int32_t kMostRecords = INT32_MAX - 1;

// PAF's qualifier bits: "00" before, "01" about, "10" none, "11" after.
uint32_t qualifierBits(Qualifier qualifier) {
  switch (qualifier) {
    case Qualifier::Before:
      return 0;
    case Qualifier::About:
    case Qualifier::Estimated:
    case Qualifier::Calculated:
      return 1;
    case Qualifier::After:
      return 3;
    default:
      return 2;
  }
}

// Records are numbered from 1, so index 0 becomes 1 and 0 is left to mean that there is no record.
int32_t numberOf(Index index) { return index == kNone ? 0 : static_cast<int32_t>(index) + 1; }

// The place after `at` in `list`, searched from `from` first.
int32_t after(std::span<const Index> list, Index at, size_t from, size_t* found = nullptr) {
  // The first pass runs from the hint to the end, the second over the places before it, so a wrong
  // hint costs time but not the result. With the list {4, 9, 6}, `at` 9 and `from` 1, the first
  // place tried matches, `found` becomes 2 and the answer is 7, the number of index 6.
  for (size_t pass = 0; pass < 2; ++pass) {
    const size_t begin = pass == 0 ? std::min(from, list.size()) : 0;
    const size_t end = pass == 0 ? list.size() : std::min(from, list.size());
    for (size_t i = begin; i < end; ++i) {
      if (list[i] != at) continue;
      // Set also when the match is the last entry; left alone when nothing matches, so the caller
      // has to give it a starting value.
      if (found != nullptr) *found = i + 1;
      return i + 1 < list.size() ? numberOf(list[i + 1]) : 0;
    }
  }
  return 0;
}

}  // namespace

PafDate pafDateOf(const Date& date) {
  // The year as written first, as the lists show it: 1712 of 1712/13.
  const int32_t year = date.year;
  // The limits keep each part inside its bits below: 12 for the year, 4 for the month, 5 for the
  // day. A larger value would spill into its neighbour. A month or day of 0 passes, so a date of a
  // year alone is kept.
  if (!date.readable() || year < 0 || year > 4095 || date.month > 12 || date.day > 31) return {};
  // 24 May 1819 with the qualifier bits 2 gives 0x71B000 + 0x280 + 0x60 + 2 = 0x71B2E2, stored as
  // the bytes 71, B2, E2, highest first.
  const uint32_t bits = static_cast<uint32_t>(year) << 12 | uint32_t{date.month} << 7 |
                        uint32_t{date.day} << 2 | qualifierBits(date.qualifier);
  return {static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8),
          static_cast<uint8_t>(bits), 0};
}

TreeRecords::TreeRecords(const Tree& tree)
    : tree_(tree),
      individuals_(static_cast<int32_t>(std::min<size_t>(tree.individuals.size(), kMostRecords))),
      families_(static_cast<int32_t>(std::min<size_t>(tree.families.size(), kMostRecords))) {
  // Needed only while building: it gives people with the same prefix and surname one shared link,
  // so that equal surnames can be compared by link.
  std::unordered_map<std::string, int32_t> joined;
  for (Index i = 0; i < static_cast<Index>(individuals_); ++i) {
    const Name& name = tree.individuals[i].name;
    if (name.surnamePrefix.empty()) continue;
    std::string text(tree.text(name.surnamePrefix));
    if (!name.surname.empty()) text.append(" ").append(tree.text(name.surname));
    auto [at, added] = joined.emplace(text, 0);
    if (added) {
      // Taken before the text is appended, while the size of joined_ is still the place where the
      // text will start. With a pool of 1000 bytes the first text gets link 1001; if that is "de
      // Medici", 10 bytes with its zero, the next gets 1011.
      at->second = static_cast<int32_t>(tree.texts.size() + joined_.size() + 1);
      joined_.append(text).push_back('\0');
    }
    joinedSurnames_.emplace(i, at->second);
  }
}

int32_t TreeRecords::linkOf(Text text) const {
  // The highest offset accepted is INT32_MAX - 1, whose link is INT32_MAX. A text further on gets
  // 0, the same as an empty one.
  if (text.empty() || text.offset >= static_cast<uint32_t>(INT32_MAX)) return 0;
  return static_cast<int32_t>(text.offset) + 1;
}

int32_t TreeRecords::surnameLinkOf(Index individual) const {
  const auto joined = joinedSurnames_.find(individual);
  if (joined != joinedSurnames_.end()) return joined->second;
  return linkOf(tree_.individuals[individual].name.surname);
}

namespace {

// The text at `at` of a pool of texts each ended by a zero byte.
std::string_view textAt(std::string_view pool, size_t at) {
  const auto* begin = pool.data() + at;
  // `at` must lie inside the pool, or the length would wrap round; the callers check this first. A
  // last text without its zero byte runs to the end of the pool.
  const auto* end = static_cast<const char*>(std::memchr(begin, 0, pool.size() - at));
  return {begin, end == nullptr ? pool.size() - at : static_cast<size_t>(end - begin)};
}

}  // namespace

std::string_view poolText(const Tree& tree, int32_t link) {
  if (link <= 0 || static_cast<size_t>(link) > tree.texts.size()) return {};
  return textAt(tree.texts, static_cast<size_t>(link - 1));
}

std::string_view TreeRecords::text(int32_t link) const {
  if (link <= 0) return {};
  // Each store takes its share of the number off before the next is tried. Words count one link
  // each, not one for each byte: with a pool of 1000 bytes and 20 bytes of joined surnames, link
  // 1021 is words_[0].
  auto at = static_cast<size_t>(link - 1);
  if (at < tree_.texts.size()) return textAt(tree_.texts, at);
  at -= tree_.texts.size();
  if (at < joined_.size()) return textAt(joined_, at);
  at -= joined_.size();
  return at < words_.size() ? std::string_view(words_[at]) : std::string_view();
}

int32_t TreeRecords::find(std::string_view capitals) const {
  if (!byCapitalsMade_) {
    byCapitalsMade_ = true;
    const auto keep = [this](std::string_view pool, size_t base) {
      for (size_t at = 0; at < pool.size();) {
        size_t end = pool.find('\0', at);
        if (end == std::string_view::npos) end = pool.size();
        if (end > at) {
          // emplace keeps the entry already there, so among texts with the same capitals the first
          // one met wins. The order of the stores therefore decides which link a search returns:
          // pool, joined surnames, given names.
          byCapitals_.emplace(linkedCapitals(pool.substr(at, end - at)),
                              static_cast<int32_t>(base + at + 1));
        }
        at = end + 1;
      }
    };
    keep(tree_.texts, 0);
    keep(joined_, tree_.texts.size());
    // The given names of a text of several, which are texts of the records
    // of their own (givenWords).
    for (const Individual& person : tree_.individuals) {
      if (tree_.text(person.name.given).find(' ') == std::string_view::npos) continue;
      for (const int32_t word : givenWords(person.name.given)) {
        if (word != 0) byCapitals_.emplace(linkedCapitals(text(word)), word);
      }
    }
  }
  const auto found = byCapitals_.find(std::string(capitals));
  return found == byCapitals_.end() ? 0 : found->second;
}

// Both callers come here only with a text that holds a blank. The empty text, which may share its
// offset with another, thus never becomes a key.
const std::array<int32_t, 3>& TreeRecords::givenWords(Text given) const {
  auto [at, added] = givenWords_.emplace(given.offset, std::array<int32_t, 3>{});
  if (!added) return at->second;
  std::string_view rest = tree_.text(given);
  for (size_t k = 0; k < 3 && !rest.empty(); ++k) {
    // Only the first two names are cut at a blank: "Anna Maria Sophia Louise" becomes "Anna",
    // "Maria" and "Sophia Louise".
    const size_t blank = k < 2 ? rest.find(' ') : std::string_view::npos;
    const std::string_view word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // Worked out before the word is added, so that words_.size() is the place it will take. Once
    // links no longer fit, the remaining slots stay 0.
    const size_t link = tree_.texts.size() + joined_.size() + words_.size() + 1;
    if (link > static_cast<size_t>(INT32_MAX)) break;
    words_.emplace_back(word);
    at->second[k] = static_cast<int32_t>(link);
  }
  return at->second;
}

const std::string& TreeRecords::capitalsOf(Text surname) const {
  static const std::string kNone;
  // The empty text has the offset of whichever text is first.
  if (surname.empty()) return kNone;
  // The reference handed out stays valid as more surnames are added, since an unordered_map does
  // not move its elements when it grows.
  auto [at, added] = capitals_.emplace(surname.offset, std::string());
  if (added) at->second = upperCaseText(tree_.text(surname));
  return at->second;
}

// Leads a link to the one that find() keeps for the same capitals, so that two spellings can be
// compared as numbers. The answer is kept for each link.
int32_t TreeRecords::sameText(int32_t link) const {
  if (link <= 0) return 0;
  auto [at, added] = sameTexts_.emplace(link, 0);
  if (added) at->second = find(linkedCapitals(text(link)));
  return at->second;
}

void TreeRecords::individual(int32_t rin, IndividualRecord& out) const {
  // Cleared first, so that a caller who reuses one record sees nothing of the person before, even
  // when the number is out of range.
  out = IndividualRecord{};
  if (rin < 1 || rin > individuals_) return;
  const Index i = static_cast<Index>(rin - 1);
  const Individual& person = tree_.individuals[i];
  if (person.deleted) {
    out.sex[0] = 'D';
    return;
  }
  out.surnameLink = surnameLinkOf(i);
  const Text given = person.name.given;
  if (tree_.text(given).find(' ') == std::string_view::npos) {
    out.given1Link = linkOf(given);
  } else {
    const std::array<int32_t, 3>& words = givenWords(given);
    out.given1Link = words[0];
    out.given2Link = words[1];
    out.given3Link = words[2];
  }
  // The record has one link for both, so a suffix shows only where there is no title.
  out.titleLink = linkOf(!person.name.title.empty() ? person.name.title : person.name.suffix);
  out.sex[0] = person.sex == Sex::Male ? 'M' : person.sex == Sex::Female ? 'F' : ' ';
  const auto fill = [&](EventKind kind, PafDate& date, std::array<int32_t, 4>& places) {
    if (const Event* event = tree_.event(person, kind)) {
      date = pafDateOf(event->date);
      places[0] = linkOf(event->place);
    }
  };
  fill(EventKind::Birth, out.birthDate, out.birthPlaceLinks);
  fill(EventKind::Christening, out.christeningDate, out.christeningPlaceLinks);
  fill(EventKind::Death, out.deathDate, out.deathPlaceLinks);
  fill(EventKind::Burial, out.burialDate, out.burialPlaceLinks);
  const auto parents = tree_.parentFamilies(person);
  const auto own = tree_.ownFamilies(person);
  if (!parents.empty()) {
    out.parentsMarriageLink = numberOf(parents[0]);
    // This also moves the place remembered by nextChild, so reading records between the steps of a
    // walk can cost it a search, but not change its answer.
    out.nextSiblingLink = nextChild(out.parentsMarriageLink, rin);
  }
  if (!own.empty()) out.firstMarriageLink = numberOf(own[0]);
  // Blanks go in first because the copy below overwrites only as many bytes as the reference has;
  // a longer reference is cut to the field.
  out.idNumber.fill(' ');
  // Most people of a large file have no reference: no text made for them.
  if (!person.reference.empty()) {
    const std::string id = cp437FromUtf8Plain(tree_.text(person.reference));
    std::memcpy(out.idNumber.data(), id.data(), std::min(id.size(), out.idNumber.size()));
  }
  out.died = person.died;
}

void TreeRecords::marriage(int32_t mrin, MarriageRecord& out) const {
  out = MarriageRecord{};
  if (mrin < 1 || mrin > families_) return;
  const Family& family = tree_.families[static_cast<Index>(mrin - 1)];
  if (family.deleted) {
    out.statusFlag[0] = 'D';
    return;
  }
  out.husbandLink = numberOf(family.husband);
  out.wifeLink = numberOf(family.wife);
  const auto children = tree_.children(family);
  if (!children.empty()) out.firstChildLink = numberOf(children[0]);
  if (const Event* event = tree_.marriage(family)) {
    out.marriageDate = pafDateOf(event->date);
    out.placeLink = linkOf(event->place);
  }
  // Reads the spouse links set above. An absent spouse has link 0, for which nextMarriage returns
  // 0.
  out.husbandNextMarriageLink = nextMarriage(out.husbandLink, mrin);
  out.wifeNextMarriageLink = nextMarriage(out.wifeLink, mrin);
  out.statusFlag[0] = family.divorced ? 'Y' : ' ';
}

int32_t TreeRecords::nextMarriage(int32_t rin, int32_t mrin) const {
  if (rin < 1 || rin > individuals_ || mrin < 1) return 0;
  const auto own = tree_.ownFamilies(tree_.individuals[static_cast<Index>(rin - 1)]);
  return after(own, static_cast<Index>(mrin - 1), 0);
}

int32_t TreeRecords::nextChild(int32_t mrin, int32_t child) const {
  if (mrin < 1 || mrin > families_ || child < 1) return 0;
  const auto children = tree_.children(tree_.families[static_cast<Index>(mrin - 1)]);
  // The remembered place counts only for the same family. After the first child it is 1, where the
  // second child stands, so the next call matches at once. A child not in the list sets it back to
  // 0.
  const size_t from = mrin == lastChildFamily_ ? lastChildAt_ : 0;
  size_t found = 0;
  const int32_t next = after(children, static_cast<Index>(child - 1), from, &found);
  lastChildFamily_ = mrin;
  lastChildAt_ = found;
  return next;
}

}  // namespace kelvor::tree
