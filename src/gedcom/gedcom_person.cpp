/*
 * Turns one parsed individual into the bytes of a fixed-layout record: names, title and places
 * become two-byte text numbers, dates become packed bytes, and the sex and ID number are stored as
 * characters. build drives the work in record order, and each linked text ends in fieldFromCp437,
 * which trims it, cuts it and asks the shared TextTable for its number. What does not fit is added
 * to the issues rather than stopping the build. The table lives on between individuals, so the
 * numbers depend on the order in which they are built. Fields with nothing to hold are mostly left
 * unwritten, so the record must arrive zeroed.
 */
#include "gedcom/gedcom_person.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "gedcom/gedcom_date.h"
#include "paf/bytes.h"
#include "paf/paf_date.h"
#include "platform/cp437.h"

namespace kelvor::gedcom {

namespace {

constexpr size_t kTextLength = 17;
constexpr size_t kIdLength = 10;
// Where the fields of an INDIV2.DAT record start.
constexpr size_t kSurnameAt = 0;
constexpr size_t kGivenAt = 2;  // three links
// Follows the three given links: 2 + 3 * 2 = 8.
constexpr size_t kTitleAt = 8;
constexpr size_t kSexAt = 10;
// Four events of 12 bytes fill offsets 11 to 58.
constexpr size_t kEventsAt = 11;     // birth, christening, death, burial
constexpr size_t kEventLength = 12;  // the date, then four place links
constexpr size_t kIdAt = 80;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Cuts at any one of the separator characters and keeps empty parts, so a part's position still
// tells its level in a place.
std::vector<std::string> split(std::string_view s, std::string_view separators) {
  std::vector<std::string> out;
  size_t at = 0;
  // With <= rather than <, an empty text gives one empty part and a closing separator gives an
  // empty last one: "a," becomes "a" and "".
  while (at <= s.size()) {
    size_t end = s.find_first_of(separators, at);
    if (end == std::string_view::npos) end = s.size();
    out.emplace_back(trimmed(s.substr(at, end - at)));
    at = end + 1;
  }
  return out;
}

// As split, but without the empty parts, so that runs of blanks between names do not count as
// names.
std::vector<std::string> words(std::string_view s, std::string_view separators) {
  std::vector<std::string> out;
  for (std::string& w : split(s, separators)) {
    if (!w.empty()) out.push_back(std::move(w));
  }
  return out;
}

// The parts of "Given names /Surname/ suffix"; without slashes the whole
// value is given names.
struct NameParts {
  std::string_view given;
  std::string_view surname;
  std::string_view suffix;
};

// The parts are views into `value`, untrimmed, and live only as long as it does. "Anna /Smith/ Jr"
// gives "Anna ", "Smith" and " Jr"; when the second slash is absent, the surname runs to the end.
NameParts splitName(std::string_view value) {
  NameParts parts;
  size_t first = value.find('/');
  parts.given = value.substr(0, first);
  if (first == std::string_view::npos) return parts;
  size_t second = value.find('/', first + 1);
  parts.surname = value.substr(
      first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
  if (second != std::string_view::npos) parts.suffix = value.substr(second + 1);
  return parts;
}

// A candidate for the record's one title: what it is called, and its value.
struct TitlePart {
  const char* what;
  std::string_view value;
  int64_t line;
};

// True when `surname` (in capitals) starts with the word `prefix` (in
// capitals): "DE MEDICI" with "DE", "D'ESTE" with "D'", not "VANDENBERG"
// with "VAN".
bool startsWithPrefix(std::string_view surname, std::string_view prefix) {
  if (surname.substr(0, prefix.size()) != prefix) return false;
  if (surname.size() == prefix.size()) return true;
  // Bytes from 0x80 up count as letters because code page 437 has its accented letters there; an
  // accented letter after the prefix then continues the word.
  const auto letter = [](unsigned char c) { return std::isalpha(c) != 0 || c >= 0x80; };
  // Reads the prefix's last character, so the prefix must not be empty; noteSurnamePrefix returns
  // before calling with an empty one.
  return !letter(static_cast<unsigned char>(prefix.back())) ||
         !letter(static_cast<unsigned char>(surname[prefix.size()]));
}

// Only the first letter counts, in either case: "Male" gives 'M'. Anything else, or no value,
// gives a blank.
char sexOf(const GedcomNode* sex) {
  if (sex == nullptr) return ' ';
  std::string_view v = trimmed(sex->value);
  if (v.empty()) return ' ';
  if (v[0] == 'M' || v[0] == 'm') return 'M';
  if (v[0] == 'F' || v[0] == 'f') return 'F';
  return ' ';
}

}  // namespace

// Looks the text up by its capitals but compares spellings exactly. If "Smith" is text 1, a later
// "SMITH" returns {1, true} and "smith" after that {1, false}.
TextTable::Entry TextTable::entry(const std::string& text) {
  std::string capitals = upperCaseCp437(text);
  auto it = numbers_.find(capitals);
  if (it != numbers_.end()) {
    const uint16_t n = it->second;
    const size_t i = n - 1u;
    const bool first = texts_[i] != text && !otherSpellingTold_[i];
    if (first) otherSpellingTold_[i] = true;
    return {n, first};
  }
  // Checked only after the search, so a full table still gives the numbers of texts it already
  // holds.
  if (full()) return {};
  texts_.push_back(text);
  otherSpellingTold_.push_back(false);
  // Taken after the push, so numbers start at 1 and 0 stays free for "no text". The limit of 32767
  // texts keeps it within 16 bits.
  const auto n = static_cast<uint16_t>(texts_.size());
  numbers_.emplace(std::move(capitals), n);
  return {n, false};
}

uint16_t PersonBuilder::fieldFromCp437(std::string_view text, int64_t line) {
  std::string out(trimmed(text));
  // Code page 437 has one byte a character, so a cut by bytes cannot split one.
  if (out.size() > kTextLength) {
    const std::string whole = out;
    out.resize(kTextLength);
    // The cut may leave a blank at the end: "Saint Bartolomeo of" is cut to 17 bytes ending in a
    // space, and 16 are kept.
    out = std::string(trimmed(out));
    issues_.add(Issue::TextCut, line,
                "text " + quotedText(whole) + " was cut to " + quotedText(out));
  }
  // The table requires a text that is not empty, so nothing is looked up for one.
  if (out.empty()) return 0;
  const TextTable::Entry entry = texts_.entry(out);
  if (entry.number == 0) {
    issues_.add(Issue::NameFileFull, line,
                "text " + quotedText(out) + " was dropped: the name file is full");
  }
  // The entry from a full table has this flag false, so number - 1 is not computed from 0 here.
  if (entry.firstOtherSpelling) {
    issues_.add(Issue::OtherSpellingMerged, line,
                "text " + quotedText(out) + " was kept as " +
                    quotedText(texts_.texts()[entry.number - 1u]) + ", as first written");
  }
  return entry.number;
}

uint16_t PersonBuilder::field(std::string_view raw, int64_t line) {
  return fieldFromCp437(converter_.convert(trimmed(raw)), line);
}

// GIVN, SURN and NSFX replace the matching part of the NAME value by being present, even when
// their value is empty.
void PersonBuilder::readName(const GedcomNode* name, const GedcomNode& individual,
                             uint8_t* record) {
  NameParts parts;
  if (name != nullptr) parts = splitName(name->value);
  const GedcomNode* givn = name != nullptr ? name->child("GIVN") : nullptr;
  const GedcomNode* surn = name != nullptr ? name->child("SURN") : nullptr;

  std::string given =
      converter_.convert(givn != nullptr ? std::string_view(givn->value) : parts.given);
  // Commas separate names only in GIVN; in the NAME value they stay part of the name.
  std::vector<std::string> givenNames = words(given, givn != nullptr ? " \t," : " \t");
  const int64_t line = name != nullptr ? name->line : individual.line;
  for (size_t k = 0; k < givenNames.size() && k < 3; ++k)
    encodeUint16(record + kGivenAt + 2 * k, fieldFromCp437(givenNames[k], line));
  // A fourth link would land on offset 8, the title's, so later names are only reported.
  for (size_t k = 3; k < givenNames.size(); ++k) {
    issues_.add(Issue::GivenNameDropped, line,
                "given name " + quotedText(givenNames[k]) + " was dropped (after the third)");
  }
  const std::string_view surname = surn != nullptr ? std::string_view(surn->value) : parts.surname;
  encodeUint16(record + kSurnameAt, field(surname, line));
  noteSurnamePrefix(name, parts.surname, surname, line);

  // The title: the first of name prefix, name suffix and title present.
  const GedcomNode* npfx = name != nullptr ? name->child("NPFX") : nullptr;
  const GedcomNode* nsfx = name != nullptr ? name->child("NSFX") : nullptr;
  const GedcomNode* titl = individual.child("TITL");
  const auto valueOf = [](const GedcomNode* n) {
    return n != nullptr ? std::string_view(n->value) : std::string_view();
  };
  // A suffix taken from the NAME value has no line of its own and is reported at the name's line.
  const auto lineOf = [line](const GedcomNode* n) { return n != nullptr ? n->line : line; };
  const TitlePart candidates[] = {
      {"name prefix", valueOf(npfx), lineOf(npfx)},
      {"name suffix", nsfx != nullptr ? valueOf(nsfx) : parts.suffix, lineOf(nsfx)},
      {"title", valueOf(titl), lineOf(titl)}};
  bool chosen = false;
  std::string kept;
  for (const TitlePart& c : candidates) {
    if (trimmed(c.value).empty()) continue;
    if (!chosen) {
      chosen = true;
      // Kept whole, before the cut to 17 bytes, so that later candidates are compared with the
      // full title.
      kept = std::string(trimmed(converter_.convert(trimmed(c.value))));
      encodeUint16(record + kTitleAt, fieldFromCp437(kept, line));
      continue;
    }
    const std::string text(trimmed(converter_.convertUncounted(trimmed(c.value))));
    // A candidate that repeats the title but for case loses nothing and is not reported: "Dr" as
    // prefix and "DR" as title.
    if (!text.empty() && upperCaseCp437(text) != upperCaseCp437(kept)) {
      issues_.add(Issue::TitleDropped, c.line,
                  std::string(c.what) + " " + quotedText(text) + " was dropped; the title is " +
                      quotedText(kept));
    }
  }
}

// A surname prefix is kept only as the start of the surname written: SPFX
// (or the words that NAME's slashes hold before SURN) dropped otherwise.
void PersonBuilder::noteSurnamePrefix(const GedcomNode* name, std::string_view slashed,
                                      std::string_view surname, int64_t line) {
  if (name == nullptr) return;
  // Converted again only to compare and report; the record already has its surname link, and this
  // method does not change it.
  const std::string written = converter_.convertUncounted(trimmed(surname));
  std::string prefix;
  if (const GedcomNode* spfx = name->child("SPFX")) {
    prefix = converter_.convertUncounted(trimmed(spfx->value));
    line = spfx->line;
  } else if (name->child("SURN") != nullptr) {
    // "/de Medici/" with SURN Medici: the words before it are the prefix.
    const std::string whole = converter_.convertUncounted(trimmed(slashed));
    // Where the surname would start if it ends `whole`: "de Medici" has 9 bytes and "Medici" 6, so
    // at = 3 and whole[2] is the blank between them. A surname longer than `whole` gives 0, which
    // the test of at < 2 turns away before whole[at - 1] is read.
    const size_t at = whole.size() - std::min(whole.size(), written.size());
    if (written.empty() || at < 2 || whole[at - 1] != ' ' ||
        upperCaseCp437(std::string_view(whole).substr(at)) != upperCaseCp437(written)) {
      return;
    }
    prefix = whole.substr(0, at);
  }
  prefix = std::string(trimmed(prefix));
  // Nothing is lost when the surname itself begins with the prefix, as "de Medici" does with "de".
  if (prefix.empty() || startsWithPrefix(upperCaseCp437(written), upperCaseCp437(prefix))) return;
  issues_.add(Issue::SurnamePrefixDropped, line,
              "surname prefix " + quotedText(prefix) + " was dropped");
}

void PersonBuilder::readPlaces(const GedcomNode& place, uint8_t* links) {
  // Empty parts in the middle keep their place, so "Kent,,England" fills the first and third links
  // and leaves 0 in the second. Empty parts at the end are removed, so closing commas alone are
  // not reported as a loss.
  std::vector<std::string> parts = split(converter_.convert(place.value), ",");
  while (!parts.empty() && parts.back().empty()) parts.pop_back();
  if (parts.size() > 4) {
    std::string lost;
    // For "A, B, C, D, E, F" this gives "E, F".
    for (size_t k = 4; k < parts.size(); ++k) lost += (k > 4 ? ", " : "") + parts[k];
    issues_.add(Issue::PlaceCut, place.line,
                "place " + quotedText(converter_.convertUncounted(place.value)) + " lost " +
                    quotedText(lost));
  }
  for (size_t k = 0; k < parts.size() && k < 4; ++k)
    encodeUint16(links + 2 * k, fieldFromCp437(parts[k], place.line));
}

// The event's date (four bytes, zero when none) and places at `field`.
// Returns whether the event gave a date, even one that was dropped.
bool PersonBuilder::readEvent(const GedcomNode* event, uint8_t* field) {
  if (event == nullptr) return false;
  bool dated = false;
  if (const GedcomNode* d = event->child("DATE")) {
    GedcomDate date = parseGedcomDate(d->value);
    noteDateLosses(issues_, date, d->value, d->line);
    // True for a date that could not be kept too: noteDateLosses has had it, and build must not
    // report the event a second time.
    dated = date.status != DateStatus::Empty;
    const std::string text = date.pafText();
    // Without a text to pack, the four date bytes stay as the caller left them, zero.
    if (!text.empty()) {
      const PafDate packed = encodePafDate(text);
      std::memcpy(field, packed.data(), packed.size());
    }
  }
  if (const GedcomNode* p = event->child("PLAC")) readPlaces(*p, field + 4);
  return dated;
}

std::string PersonBuilder::readIdNumber(const GedcomNode& individual) {
  const GedcomNode* id = individual.child("REFN");
  // A blank REFN counts as none, so AFN is used in its place.
  if (id == nullptr || trimmed(id->value).empty()) id = individual.child("AFN");
  if (id == nullptr) return {};
  std::string text(trimmed(converter_.convert(trimmed(id->value))));
  if (text.size() > kIdLength) {
    const std::string whole = text;
    text.resize(kIdLength);
    issues_.add(Issue::IdNumberCut, id->line,
                "ID number " + quotedText(whole) + " was cut to " + quotedText(text));
  }
  return text;
}

// Needs 92 zeroed bytes: unused links are not written, and the test for an undated death relies on
// zeros.
char PersonBuilder::build(const GedcomNode& individual, uint8_t* record) {
  readName(individual.child("NAME"), individual, record);
  const char sex = sexOf(individual.child("SEX"));
  record[kSexAt] = static_cast<uint8_t>(sex);
  struct EventField {
    const char* tag;
    const char* undated;  // how a death told only by its tag is named when dropped
  };
  // In the order of the record's event fields, since k gives the offset; the christening must stay
  // at index 1 for the BAPM fallback.
  static constexpr EventField kEvents[] = {
      {"BIRT", nullptr}, {"CHR", nullptr}, {"DEAT", "death"}, {"BURI", "burial"}};
  for (size_t k = 0; k < 4; ++k) {
    const GedcomNode* event = individual.child(kEvents[k].tag);
    // PAF keeps one christening field; a tree that records a baptism
    // instead fills it with that.
    if (event == nullptr && k == 1) event = individual.child("BAPM");
    uint8_t* field = record + kEventsAt + kEventLength * k;
    const bool dated = readEvent(event, field);
    // A death has no mark of its own: with neither date nor place the
    // record cannot tell it ("1 DEAT Y"). A dropped date is told already.
    if (event != nullptr && kEvents[k].undated != nullptr && !dated &&
        std::all_of(field, field + kEventLength, [](uint8_t b) { return b == 0; })) {
      issues_.add(Issue::UndatedDeathDropped, event->line,
                  std::string(kEvents[k].undated) + " without a date or place was dropped");
    }
  }
  std::string id = readIdNumber(individual);
  // Only ever lengthens, as readIdNumber returns at most 10 bytes: "123" gets seven blanks, and
  // the copy has no closing zero.
  id.resize(kIdLength, ' ');
  std::memcpy(record + kIdAt, id.data(), kIdLength);
  return sex;
}

}  // namespace kelvor::gedcom
