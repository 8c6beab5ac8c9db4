#include "gedcom/gedcom_person.h"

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
constexpr size_t kTitleAt = 8;
constexpr size_t kSexAt = 10;
constexpr size_t kEventsAt = 11;     // birth, christening, death, burial
constexpr size_t kEventLength = 12;  // the date, then four place links
constexpr size_t kIdAt = 80;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<std::string> split(std::string_view s, std::string_view separators) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= s.size()) {
    size_t end = s.find_first_of(separators, at);
    if (end == std::string_view::npos) end = s.size();
    out.emplace_back(trimmed(s.substr(at, end - at)));
    at = end + 1;
  }
  return out;
}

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

char sexOf(const GedcomNode* sex) {
  if (sex == nullptr) return ' ';
  std::string_view v = trimmed(sex->value);
  if (v.empty()) return ' ';
  if (v[0] == 'M' || v[0] == 'm') return 'M';
  if (v[0] == 'F' || v[0] == 'f') return 'F';
  return ' ';
}

}  // namespace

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
  if (full()) return {};
  texts_.push_back(text);
  otherSpellingTold_.push_back(false);
  const auto n = static_cast<uint16_t>(texts_.size());
  numbers_.emplace(std::move(capitals), n);
  return {n, false};
}

uint16_t PersonBuilder::fieldFromCp437(std::string_view text, int64_t line) {
  std::string out(trimmed(text));
  if (out.size() > kTextLength) {
    const std::string whole = out;
    out.resize(kTextLength);
    out = std::string(trimmed(out));
    issues_.add(Issue::TextCut, line,
                "text " + quotedText(whole) + " was cut to " + quotedText(out));
  }
  if (out.empty()) return 0;
  const TextTable::Entry entry = texts_.entry(out);
  if (entry.number == 0) {
    issues_.add(Issue::NameFileFull, line,
                "text " + quotedText(out) + " was dropped: the name file is full");
  }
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

void PersonBuilder::readName(const GedcomNode* name, const GedcomNode& individual,
                             uint8_t* record) {
  NameParts parts;
  if (name != nullptr) parts = splitName(name->value);
  const GedcomNode* givn = name != nullptr ? name->child("GIVN") : nullptr;
  const GedcomNode* surn = name != nullptr ? name->child("SURN") : nullptr;

  std::string given =
      converter_.convert(givn != nullptr ? std::string_view(givn->value) : parts.given);
  std::vector<std::string> givenNames = words(given, givn != nullptr ? " \t," : " \t");
  const int64_t line = name != nullptr ? name->line : individual.line;
  for (size_t k = 0; k < givenNames.size() && k < 3; ++k)
    encodeUint16(record + kGivenAt + 2 * k, fieldFromCp437(givenNames[k], line));
  for (size_t k = 3; k < givenNames.size(); ++k) {
    issues_.add(Issue::GivenNameDropped, line,
                "given name " + quotedText(givenNames[k]) + " was dropped (after the third)");
  }
  encodeUint16(record + kSurnameAt,
               field(surn != nullptr ? std::string_view(surn->value) : parts.surname, line));

  // The title: the first of name prefix, name suffix and title present.
  const GedcomNode* npfx = name != nullptr ? name->child("NPFX") : nullptr;
  const GedcomNode* nsfx = name != nullptr ? name->child("NSFX") : nullptr;
  const GedcomNode* titl = individual.child("TITL");
  const std::string_view candidates[] = {
      npfx != nullptr ? std::string_view(npfx->value) : std::string_view(),
      nsfx != nullptr ? std::string_view(nsfx->value) : parts.suffix,
      titl != nullptr ? std::string_view(titl->value) : std::string_view()};
  for (std::string_view c : candidates) {
    if (!trimmed(c).empty()) {
      encodeUint16(record + kTitleAt, field(c, line));
      break;
    }
  }
}

void PersonBuilder::readPlaces(const GedcomNode& place, uint8_t* links) {
  std::vector<std::string> parts = split(converter_.convert(place.value), ",");
  while (!parts.empty() && parts.back().empty()) parts.pop_back();
  if (parts.size() > 4) {
    std::string lost;
    for (size_t k = 4; k < parts.size(); ++k) lost += (k > 4 ? ", " : "") + parts[k];
    issues_.add(
        Issue::PlaceCut, place.line,
        "place " + quotedText(converter_.convert(place.value)) + " lost " + quotedText(lost));
  }
  for (size_t k = 0; k < parts.size() && k < 4; ++k)
    encodeUint16(links + 2 * k, fieldFromCp437(parts[k], place.line));
}

// The event's date (four bytes, zero when none) and places at `field`.
void PersonBuilder::readEvent(const GedcomNode* event, uint8_t* field) {
  if (event == nullptr) return;
  if (const GedcomNode* d = event->child("DATE")) {
    GedcomDate date = parseGedcomDate(d->value);
    noteDroppedDate(issues_, date.status, d->value, d->line);
    const std::string text = date.pafText();
    if (!text.empty()) {
      const PafDate packed = encodePafDate(text);
      std::memcpy(field, packed.data(), packed.size());
    }
  }
  if (const GedcomNode* p = event->child("PLAC")) readPlaces(*p, field + 4);
}

std::string PersonBuilder::readIdNumber(const GedcomNode& individual) {
  const GedcomNode* id = individual.child("REFN");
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

char PersonBuilder::build(const GedcomNode& individual, uint8_t* record) {
  readName(individual.child("NAME"), individual, record);
  const char sex = sexOf(individual.child("SEX"));
  record[kSexAt] = static_cast<uint8_t>(sex);
  const char* const events[] = {"BIRT", "CHR", "DEAT", "BURI"};
  for (size_t k = 0; k < 4; ++k) {
    const GedcomNode* event = individual.child(events[k]);
    // PAF keeps one christening field; a tree that records a baptism
    // instead fills it with that.
    if (event == nullptr && k == 1) event = individual.child("BAPM");
    readEvent(event, record + kEventsAt + kEventLength * k);
  }
  std::string id = readIdNumber(individual);
  id.resize(kIdLength, ' ');
  std::memcpy(record + kIdAt, id.data(), kIdLength);
  return sex;
}

}  // namespace kelvor::gedcom
