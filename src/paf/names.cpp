#include "paf/names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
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
const std::string& textOf(NameFile& names, int32_t link) {
  static const std::string kEmpty;
  if (link <= 0 || link > names.recordCount()) return kEmpty;
  return names.text(link);
}

const std::string& capitalsOf(NameFile& names, int32_t link) {
  static const std::string kEmpty;
  if (link <= 0 || link > names.recordCount()) return kEmpty;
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

// The surname part of the given-names-first form: "(SMITH) JONES" for a
// woman shown with her husband's surname, else her own surname.
std::string surnamePart(NameFile& names, const NameFields& fields, bool marriedNames) {
  const std::string& surname = capitalsOf(names, fields.surnameLink);
  if (!marriedNames || textOf(names, fields.marriedSurnameLink).empty()) return surname;
  return "(" + surname + ") " + capitalsOf(names, fields.marriedSurnameLink);
}

// The length joinAll would give.
size_t joinedLength(std::initializer_list<std::string_view> parts) {
  size_t length = 0;
  size_t words = 0;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    length += part.size();
    ++words;
  }
  return words == 0 ? 0 : length + words - 1;
}

void appendJoined(std::string& out, std::initializer_list<std::string_view> parts) {
  bool first = true;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (!first) out += ' ';
    out += part;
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
  textKnown_.assign(slots, false);
  capitalsKnown_.assign(slots, false);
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

const std::string& NameFile::text(int32_t number) {
  static const std::string kEmpty;
  // A record the header counts but the file does not hold reads as zero
  // bytes: the empty text.
  if (number < 0 || static_cast<size_t>(number) >= texts_.size()) return kEmpty;
  const auto at = static_cast<size_t>(number);
  if (!textKnown_[at]) {
    texts_[at] = withoutTrailingBlanks(storedText(records_[at]));
    textKnown_[at] = true;
  }
  return texts_[at];
}

const std::string& NameFile::capitals(int32_t number) {
  static const std::string kEmpty;
  if (number < 0 || static_cast<size_t>(number) >= capitals_.size()) return kEmpty;
  const auto at = static_cast<size_t>(number);
  if (!capitalsKnown_[at]) {
    capitals_[at] = upperCaseCp437(text(number));
    capitalsKnown_[at] = true;
  }
  return capitals_[at];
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
  const bool married = fields.marriedSurnameLink != 0;
  std::string text = capitalsOf(names, married ? fields.marriedSurnameLink : fields.surnameLink);
  text += ',';
  for (int32_t link : {fields.given1Link, fields.given2Link, fields.given3Link, fields.titleLink}) {
    const std::string& part = textOf(names, link);
    if (part.empty()) continue;
    text += ' ';
    text += part;
  }
  if (married) {
    text += " (";
    text += capitalsOf(names, fields.surnameLink);
    text += ')';
  }
  return withoutTrailingBlanks(std::move(text));
}

std::string formatGivenFirst(NameFile& names, const NameFields& fields, int16_t width,
                             IdentifierOption identifier, bool marriedNames) {
  const std::string s = surnamePart(names, fields, marriedNames);
  const std::string_view g1 = textOf(names, fields.given1Link);
  const std::string_view g2 = textOf(names, fields.given2Link);
  const std::string_view g3 = textOf(names, fields.given3Link);
  const std::string_view t = textOf(names, fields.titleLink);
  const std::string_view i1 = firstCharacter(g1), i2 = firstCharacter(g2), i3 = firstCharacter(g3);

  // Ever shorter: the title goes first, then the given names become
  // initials from the last one forwards, then the initials go. The first
  // form that fits is taken; the surname part alone whatever its length.
  const std::initializer_list<std::string_view> forms[] = {
      {g1, g2, g3, s, t}, {g1, g2, g3, s}, {g1, g2, i3, s}, {g1, i2, i3, s},
      {i1, i2, i3, s},    {i1, i2, s},     {i1, s},
  };
  std::string out;
  appendIdentifierPrefix(out, fields, identifier);
  for (const auto& parts : forms) {
    if (static_cast<int>(joinedLength(parts)) <= width) {
      appendJoined(out, parts);
      return out;
    }
  }
  out += s;
  return out;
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
