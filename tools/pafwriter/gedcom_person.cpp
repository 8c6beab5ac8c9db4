/*
 * Turns the parsed lines of one individual into a PAF person record. build() calls a reader for
 * each part, and each takes the matching child nodes, converts their text to code page 437 and
 * cuts it to what the record can hold. Names, titles and places end in fieldFromCp437, which
 * enters them in texts_, the set of distinct texts that is kept from one person to the next. Cuts
 * and losses found here go to issues_ with the line they came from.
 */
#include "pafwriter/gedcom_person.h"

#include <vector>

#include "pafwriter/gedcom_date.h"

namespace kelvor::gedcom {

namespace {

// Lengths are in bytes and apply after conversion to code page 437, where a character takes one
// byte.
constexpr size_t kTextLength = 17;
constexpr size_t kIdLength = 10;
// Limits distinct texts, not uses: a surname shared by a hundred people takes up one place.
constexpr size_t kNameFileRecords = 32767;

// The result is a view into the argument, so the text behind it must outlive it.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Empty parts are kept, because in a place the position of a part has meaning: "a,,b" gives "a",
// "" and "b", and an empty string gives one empty part.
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

// Leaves out the empty parts that split returns, so two blanks in a row do not produce an empty
// given name.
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

// "John /Smith/ Jr" gives "John ", "Smith" and " Jr", with the blanks left for later trimming.
// Without a closing slash the rest of the value is the surname and the suffix stays empty.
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

// Only the first letter counts, in either case, so "Male" gives 'M'. A missing, empty or other
// value gives a blank.
char sexOf(const GedcomNode* sex) {
  if (sex == nullptr) return ' ';
  std::string_view v = trimmed(sex->value);
  if (v.empty()) return ' ';
  if (v[0] == 'M' || v[0] == 'm') return 'M';
  if (v[0] == 'F' || v[0] == 'f') return 'F';
  return ' ';
}

}  // namespace

// Takes text that is already converted; raw values from the file go through field(), so that
// nothing is converted twice.
std::string PersonBuilder::fieldFromCp437(std::string_view text, int64_t line) {
  std::string out(trimmed(text));
  if (out.size() > kTextLength) {
    const std::string whole = out;
    out.resize(kTextLength);
    // The cut can leave a blank at the end: "Saint Petersburg Oblast" is cut after 17 bytes to
    // "Saint Petersburg " and ends up with 16.
    out = std::string(trimmed(out));
    issues_.add(Issue::TextCut, line,
                "text " + quotedText(whole) + " was cut to " + quotedText(out));
  }
  // A text already in the set needs no new place, so it can be used even when the name file is
  // full. The check follows the cut, so long texts with the same first 17 bytes count as one.
  if (out.empty() || texts_.count(out) != 0) return out;
  if (texts_.size() >= kNameFileRecords) {
    issues_.add(Issue::NameFileFull, line,
                "text " + quotedText(out) + " was dropped: the name file is full");
    return {};
  }
  texts_.insert(out);
  return out;
}

std::string PersonBuilder::field(std::string_view raw, int64_t line) {
  return fieldFromCp437(converter_.convert(trimmed(raw)), line);
}

void PersonBuilder::readName(const GedcomNode* name, const GedcomNode& individual,
                             pafwriter::Person& p) {
  NameParts parts;
  if (name != nullptr) parts = splitName(name->value);
  // GIVN and SURN lines, when present, replace the matching part of the NAME value, even if they
  // are empty.
  const GedcomNode* givn = name != nullptr ? name->child("GIVN") : nullptr;
  const GedcomNode* surn = name != nullptr ? name->child("SURN") : nullptr;

  std::string given =
      converter_.convert(givn != nullptr ? std::string_view(givn->value) : parts.given);
  // Commas separate names only in a GIVN line; in the NAME value they remain part of the name.
  std::vector<std::string> givenNames = words(given, givn != nullptr ? " \t," : " \t");
  // Without a NAME line, issues are reported at the line of the individual's record.
  const int64_t line = name != nullptr ? name->line : individual.line;
  std::string* slots[] = {&p.given1, &p.given2, &p.given3};
  for (size_t k = 0; k < givenNames.size() && k < 3; ++k)
    *slots[k] = fieldFromCp437(givenNames[k], line);
  // "Anna Maria Louise Jane" fills the three slots and reports "Jane" as dropped.
  for (size_t k = 3; k < givenNames.size(); ++k) {
    issues_.add(Issue::GivenNameDropped, line,
                "given name " + quotedText(givenNames[k]) + " was dropped (after the third)");
  }
  p.surname = field(surn != nullptr ? std::string_view(surn->value) : parts.surname, line);

  // The title: the first of name prefix, name suffix and title present.
  const GedcomNode* npfx = name != nullptr ? name->child("NPFX") : nullptr;
  const GedcomNode* nsfx = name != nullptr ? name->child("NSFX") : nullptr;
  const GedcomNode* titl = individual.child("TITL");
  // An NSFX line takes the place of the text after the surname, even when it is empty. Blank
  // candidates are passed over, so an empty NPFX still lets the suffix or TITL supply the title.
  const std::string_view candidates[] = {
      npfx != nullptr ? std::string_view(npfx->value) : std::string_view(),
      nsfx != nullptr ? std::string_view(nsfx->value) : parts.suffix,
      titl != nullptr ? std::string_view(titl->value) : std::string_view()};
  for (std::string_view c : candidates) {
    if (!trimmed(c).empty()) {
      p.title = field(c, line);
      break;
    }
  }
}

std::string PersonBuilder::readDate(const GedcomNode& date) {
  GedcomDate d = parseGedcomDate(date.value);
  noteDroppedDate(issues_, d.status, date.value, date.line);
  return d.pafText();
}

pafwriter::Places PersonBuilder::readPlaces(const GedcomNode& place) {
  std::vector<std::string> parts = split(converter_.convert(place.value), ",");
  while (!parts.empty() && parts.back().empty()) parts.pop_back();
  // Runs after empty parts at the end are removed, so "Paris, France,,,," is not reported as cut.
  // "A, B, C, D, E, F" loses "E, F".
  if (parts.size() > 4) {
    std::string lost;
    for (size_t k = 4; k < parts.size(); ++k) lost += (k > 4 ? ", " : "") + parts[k];
    issues_.add(
        Issue::PlaceCut, place.line,
        "place " + quotedText(converter_.convert(place.value)) + " lost " + quotedText(lost));
  }
  pafwriter::Places places;
  // Parts keep their position: ",,Ohio,USA" leaves the first two fields empty and puts "Ohio" in
  // the third. Each part is cut to 17 bytes on its own.
  for (size_t k = 0; k < parts.size() && k < 4; ++k)
    places[k] = fieldFromCp437(parts[k], place.line);
  return places;
}

// Whatever the file leaves out, the whole event or just its date or place, keeps the value the
// caller passed in.
void PersonBuilder::readEvent(const GedcomNode* event, std::string& date,
                              pafwriter::Places& places) {
  if (event == nullptr) return;
  if (const GedcomNode* d = event->child("DATE")) date = readDate(*d);
  if (const GedcomNode* p = event->child("PLAC")) places = readPlaces(*p);
}

std::string PersonBuilder::readIdNumber(const GedcomNode& individual) {
  const GedcomNode* id = individual.child("REFN");
  // A REFN that is present but blank also gives way to AFN.
  if (id == nullptr || trimmed(id->value).empty()) id = individual.child("AFN");
  if (id == nullptr) return {};
  std::string text(trimmed(converter_.convert(trimmed(id->value))));
  if (text.size() > kIdLength) {
    const std::string whole = text;
    // "1234567890AB" becomes "1234567890". The ID number does not pass through fieldFromCp437, so
    // it takes no place in texts_.
    text.resize(kIdLength);
    issues_.add(Issue::IdNumberCut, id->line,
                "ID number " + quotedText(whole) + " was cut to " + quotedText(text));
  }
  return text;
}

// The order of the calls decides who gets the last places in the name file: this person's names
// and title are entered before the places of birth, christening, death and burial.
pafwriter::Person PersonBuilder::build(const GedcomNode& individual) {
  pafwriter::Person p;
  readName(individual.child("NAME"), individual, p);
  p.sex = sexOf(individual.child("SEX"));
  readEvent(individual.child("BIRT"), p.birthDate, p.birthPlace);
  readEvent(individual.child("CHR"), p.christeningDate, p.christeningPlace);
  readEvent(individual.child("DEAT"), p.deathDate, p.deathPlace);
  readEvent(individual.child("BURI"), p.burialDate, p.burialPlace);
  p.idNumber = readIdNumber(individual);
  return p;
}

}  // namespace kelvor::gedcom
