#include "paf/names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "paf/bytes.h"
#include "platform/cp437.h"

namespace kelvor {

namespace {

std::string withoutTrailingBlanks(std::string text) {
  size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// readNameText without the copy: the formatters below run for every line
// of a report.
const std::string kNoText;

const std::string& textOf(NameFile& names, int32_t link) {
  if (link <= 0 || link > names.recordCount()) return kNoText;
  return names.text(link);
}

const std::string& capitalsOf(NameFile& names, int32_t link) {
  if (link <= 0 || link > names.recordCount()) return kNoText;
  return names.capitals(link);
}

std::string_view firstCharacter(std::string_view text) { return text.substr(0, 1); }

void appendIdentifierPrefix(std::string& out, const NameFields& fields, IdentifierOption option) {
  switch (option) {
    case IdentifierOption::RinMrin: {
      // The RIN right-aligned in 5, as "%5d".
      const std::string number = std::to_string(fields.rin);
      if (number.size() < 5) out.append(5 - number.size(), ' ');
      out += number;
      out += ' ';
      return;
    }
    case IdentifierOption::IdNumber:
      out.append(fields.idNumber.begin(), fields.idNumber.end());
      out += ' ';
      return;
    case IdentifierOption::None:
      return;
  }
}

// The parts of the given-names-first form, in the order the forms below
// name them.
enum NamePart { kGiven1, kGiven2, kGiven3, kInitial1, kInitial2, kInitial3, kSurname, kTitle };

// Ever shorter: the title goes first, then the given names become
// initials from the last one forwards, then the initials go. Each form is
// its parts in order.
struct NameForm {
  int count;
  NamePart parts[5];
};
constexpr NameForm kNameForms[] = {
    {5, {kGiven1, kGiven2, kGiven3, kSurname, kTitle}},
    {4, {kGiven1, kGiven2, kGiven3, kSurname}},
    {4, {kGiven1, kGiven2, kInitial3, kSurname}},
    {4, {kGiven1, kInitial2, kInitial3, kSurname}},
    {4, {kInitial1, kInitial2, kInitial3, kSurname}},
    {3, {kInitial1, kInitial2, kSurname}},
    {2, {kInitial1, kSurname}},
};

// The non-empty parts of the form joined by one blank, and their length.
size_t joinedLength(const std::string_view* parts, const NameForm& form) {
  size_t length = 0;
  size_t words = 0;
  for (int k = 0; k < form.count; ++k) {
    const size_t size = parts[form.parts[k]].size();
    length += size;
    words += size != 0;
  }
  return words == 0 ? 0 : length + words - 1;
}

// Copies the pieces one after another from `at`: the names are formatted
// once for every person of a report, into room made for them at once.
char* put(char* at, std::string_view piece) {
  std::memcpy(at, piece.data(), piece.size());
  return at + piece.size();
}

// The joined form into `length` (its joinedLength) bytes made at the end of
// `out`.
void appendJoined(std::string& out, const std::string_view* parts, const NameForm& form,
                  size_t length) {
  const size_t start = out.size();
  out.resize(start + length);
  char* at = out.data() + start;
  bool first = true;
  for (int k = 0; k < form.count; ++k) {
    const std::string_view part = parts[form.parts[k]];
    if (part.empty()) continue;
    if (!first) *at++ = ' ';
    at = put(at, part);
    first = false;
  }
}

}  // namespace

void decodeNameRecord(const uint8_t* p, NameRecord& out) {
  out.smallerLink = decodeUint16(p);
  std::memcpy(out.nameText.data(), p + 2, kNameTextLength);
  out.greaterLink = decodeUint16(p + 2 + kNameTextLength);
}

std::string storedText(const NameRecord& record) {
  const auto* begin = record.nameText.data();
  const auto* end = static_cast<const uint8_t*>(std::memchr(begin, 0, kNameTextLength));
  if (end == nullptr) end = begin + kNameTextLength;
  return std::string(begin, end);
}

std::string upperCaseAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool NameFile::open(const std::string& directory) {
  close();
  if (!file_.open(directory, kNameFileName, kNameRecordLength)) return false;
  uint8_t header[kNameRecordLength];
  file_.readSlot(0, header, kNameRecordLength);
  recordCount_ = decodePafHeader(header).recordCount;
  // Only slots that lie in the file are kept, so the tables never grow
  // beyond the file however wild the numbers asked for.
  const auto slots = static_cast<size_t>(file_.recordsInFile());
  records_.resize(slots);
  for (size_t number = 0; number < slots; ++number) {
    uint8_t bytes[kNameRecordLength];
    file_.readSlot(static_cast<int64_t>(number), bytes, kNameRecordLength);
    decodeNameRecord(bytes, records_[number]);
  }
  texts_.assign(slots, std::string());
  capitals_.assign(slots, std::string());
  textKnown_.assign(slots, 0);
  capitalsKnown_.assign(slots, 0);
  return true;
}

void NameFile::close() {
  file_.close();
  recordCount_ = 0;
  records_.clear();
  texts_.clear();
  capitals_.clear();
  textKnown_.clear();
  capitalsKnown_.clear();
}

const NameRecord& NameFile::record(int32_t number) {
  static const NameRecord kZeroRecord;
  if (number < 0 || static_cast<size_t>(number) >= records_.size()) return kZeroRecord;
  return records_[static_cast<size_t>(number)];
}

const std::string& NameFile::emptyText() {
  static const std::string kEmpty;
  return kEmpty;
}

// A record the header counts but the file does not hold reads as zero
// bytes: the empty text.
void NameFile::keepText(size_t at) {
  texts_[at] = withoutTrailingBlanks(storedText(records_[at]));
  textKnown_[at] = 1;
}

void NameFile::keepCapitals(size_t at) {
  capitals_[at] = upperCaseCp437(text(static_cast<int32_t>(at)));
  capitalsKnown_[at] = 1;
}

std::string readNameText(NameFile& names, int32_t link) {
  if (link <= 0 || link > names.recordCount()) return {};
  return names.text(link);
}

std::string readNameText(const std::string& directory, int32_t link) {
  NameFile names(directory);
  return readNameText(names, link);
}

std::string joinWords(const std::string& first, const std::string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + " " + second;
}

NameFields nameFieldsOf(int32_t rin, const IndividualRecord& individual) {
  NameFields fields;
  fields.rin = rin;
  fields.given1Link = individual.given1Link;
  fields.given2Link = individual.given2Link;
  fields.given3Link = individual.given3Link;
  fields.surnameLink = individual.surnameLink;
  fields.titleLink = individual.titleLink;
  fields.idNumber = individual.idNumber;
  return fields;
}

std::string formatSurnameFirst(NameFile& names, const NameFields& fields) {
  std::string text;
  appendSurnameFirst(text, names, fields);
  return text;
}

void appendSurnameFirst(std::string& out, NameFile& names, const NameFields& fields) {
  const bool married = fields.marriedSurnameLink != 0;
  const std::string& first =
      capitalsOf(names, married ? fields.marriedSurnameLink : fields.surnameLink);
  const std::string& own = married ? capitalsOf(names, fields.surnameLink) : first;
  const std::string_view given[] = {
      textOf(names, fields.given1Link), textOf(names, fields.given2Link),
      textOf(names, fields.given3Link), textOf(names, fields.titleLink)};
  size_t length = first.size() + 1 + (married ? own.size() + 3 : 0);
  for (std::string_view part : given) length += part.empty() ? 0 : part.size() + 1;
  const size_t start = out.size();
  out.resize(start + length);
  char* at = put(out.data() + start, first);
  *at++ = ',';
  for (std::string_view part : given) {
    if (part.empty()) continue;
    *at++ = ' ';
    at = put(at, part);
  }
  if (married) {
    at = put(at, " (");
    at = put(at, own);
    *at++ = ')';
  }
  // Without trailing blanks; the comma always stays.
  while (at > out.data() + start && at[-1] == ' ') --at;
  out.resize(static_cast<size_t>(at - out.data()));
}

std::string formatGivenFirst(NameFile& names, const NameFields& fields, int16_t width,
                             IdentifierOption identifier, bool marriedNames) {
  std::string out;
  appendGivenFirst(out, names, fields, width, identifier, marriedNames);
  return out;
}

void appendGivenFirst(std::string& out, NameFile& names, const NameFields& fields, int16_t width,
                      IdentifierOption identifier, bool marriedNames) {
  // The surname part: "(SMITH) JONES" for a woman shown with her husband's
  // surname, else her own surname.
  const std::string& surname = capitalsOf(names, fields.surnameLink);
  std::string marriedForm;
  std::string_view s = surname;
  if (marriedNames && !textOf(names, fields.marriedSurnameLink).empty()) {
    marriedForm = "(" + surname + ") " + capitalsOf(names, fields.marriedSurnameLink);
    s = marriedForm;
  }
  const std::string_view g1 = textOf(names, fields.given1Link);
  const std::string_view g2 = textOf(names, fields.given2Link);
  const std::string_view g3 = textOf(names, fields.given3Link);
  const std::string_view parts[] = {g1,
                                    g2,
                                    g3,
                                    firstCharacter(g1),
                                    firstCharacter(g2),
                                    firstCharacter(g3),
                                    s,
                                    textOf(names, fields.titleLink)};

  // The first form that fits is taken; the surname part alone whatever its
  // length.
  appendIdentifierPrefix(out, fields, identifier);
  for (const NameForm& form : kNameForms) {
    const size_t length = joinedLength(parts, form);
    if (static_cast<int>(length) <= width) {
      appendJoined(out, parts, form, length);
      return;
    }
  }
  out += s;
}

int32_t findNameRecord(NameFile& names, std::string_view text) {
  const std::string wanted = upperCaseCp437(text);
  if (wanted.empty()) return 0;
  // The tree is ordered by texts with only a-z in capitals, the order the
  // file was written in, so "Müller" lies where "MüLLER" belongs. A text
  // whose capitals are `wanted` therefore has, in the tree's order, at each
  // accented letter either the capital or the small letter: its key lies
  // between `lowest` and `highest`, taking the smaller or the greater byte
  // at each place. Subtrees that cannot hold such a key are left out; for a
  // text without accented letters the walk is the one path down the tree.
  std::string lowest = wanted, highest = wanted;
  for (size_t i = 0; i < wanted.size(); ++i) {
    const uint8_t capital = static_cast<uint8_t>(wanted[i]);
    const uint8_t small = capital < 0x80 ? capital : cp437Small(capital);
    lowest[i] = static_cast<char>(std::min(capital, small));
    highest[i] = static_cast<char>(std::max(capital, small));
  }
  const int32_t count = names.recordCount();
  // A sound tree is never visited past the records it has; a longer walk
  // has met a cycle. The header's count alone is no bound: a damaged one
  // may claim two thousand million records for a file of a few.
  const int64_t steps = std::min<int64_t>(count, names.slotsInFile());
  std::vector<int32_t> pending;
  auto follow = [&](int32_t link) {
    if (link > 0 && link <= count) pending.push_back(link);
  };
  follow(1);
  for (int64_t step = 0; step < steps && !pending.empty(); ++step) {
    const int32_t current = pending.back();
    pending.pop_back();
    const NameRecord& record = names.record(current);
    // std::string compares its bytes as unsigned char, the byte order of
    // the tree; equal keys lie on the greater side.
    const std::string here = upperCaseAscii(storedText(record));
    if (lowest <= here && here <= highest && upperCaseCp437(here) == wanted) return current;
    if (highest >= here) follow(record.greaterLink);
    if (lowest < here) follow(record.smallerLink);
  }
  return 0;
}

}  // namespace kelvor
