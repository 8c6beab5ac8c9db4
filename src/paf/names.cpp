#include "paf/names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>
#include <vector>

#include "paf/bytes.h"
#include "platform/cp437.h"
#include "platform/unicode_text.h"
#include "platform/utf8.h"

namespace kelvor {

namespace {

std::string_view firstCharacter(std::string_view text) { return text.substr(0, 1); }

// "-2147483648 ", the longest prefix.
constexpr size_t kLongestIdentifierPrefix = 12;

char* writeIdentifierPrefix(char* out, const NameFields& fields, IdentifierOption option) {
  switch (option) {
    case IdentifierOption::RinMrin:
      out = writeNumberColumn<5>(out, fields.rin);
      *out++ = ' ';
      return out;
    case IdentifierOption::IdNumber:
      out = std::copy(fields.idNumber.begin(), fields.idNumber.end(), out);
      *out++ = ' ';
      return out;
    case IdentifierOption::None:
      return out;
  }
  return out;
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

// The non-empty words from `out`, one blank between them. Each word is
// written with a blank after it, and the last blank dropped: one byte of
// room beyond the words is needed.
template <typename Words>
char* writeWords(char* out, const Words& words) {
  char* at = out;
  for (const std::string_view word : words) {
    if (word.empty()) continue;
    at = putText(at, word);
    *at++ = ' ';
  }
  return at == out ? out : at - 1;
}

// The text of a name field copied in one piece of kNameTextLength bytes,
// whatever its length: the bytes past its end are written over by what
// follows or lie past the end of the name. Returns where the text ends.
[[gnu::always_inline]] inline char* putPiece(char* at, NameFile::Piece piece) {
  std::memcpy(at, piece.at, kNameTextLength);
  return at + piece.length;
}

// A word of the given-names-first form: the text and a blank after it, or
// nothing for an empty text (the blank written is then written over).
[[gnu::always_inline]] inline char* putWordBeforeBlank(char* at, NameFile::Piece piece) {
  std::memcpy(at, piece.at, kNameTextLength);
  at[piece.length] = ' ';
  return at + piece.length + (piece.length != 0);
}

// A word of the surname-first form: a blank and the text, or nothing for
// an empty text.
[[gnu::always_inline]] inline char* putWordAfterBlank(char* at, NameFile::Piece piece) {
  at[0] = ' ';
  std::memcpy(at + 1, piece.at, kNameTextLength);
  return at + piece.length + (piece.length != 0);
}

// The joined form from `at`.
char* writeJoined(char* at, const std::string_view* parts, const NameForm& form) {
  std::array<std::string_view, 5> words;
  for (int k = 0; k < form.count; ++k) words[static_cast<size_t>(k)] = parts[form.parts[k]];
  return writeWords(at, std::span(words).first(static_cast<size_t>(form.count)));
}

// The first of the shorter forms that fits `width`, or the surname part
// alone whatever its length.
[[gnu::noinline]] char* writeShorterForm(char* out, const std::array<std::string_view, 8>& parts,
                                         int16_t width) {
  for (const NameForm& form : std::span(kNameForms).subspan(1)) {
    if (static_cast<int>(joinedLength(parts.data(), form)) <= width) {
      return writeJoined(out, parts.data(), form);
    }
  }
  return putText(out, parts[kSurname]);
}

// Pieces written from `at` and cut at kLongestLinkedName: the texts of a
// tree may be of any length, and no list shows more. The code page 437
// texts of the list texts, a byte a column.
class CutWriter {
 public:
  explicit CutWriter(char* at) : at_(at), end_(at + kLongestLinkedName) {}
  void put(std::string_view piece) {
    const size_t n = std::min(piece.size(), static_cast<size_t>(end_ - at_));
    if (n == 0) return;
    std::memcpy(at_, piece.data(), n);
    at_ += n;
  }
  char* end() const { return at_; }
  static std::string_view text(const NameFile::ListText& t) { return t.text; }
  static std::string_view capitals(const NameFile::ListText& t) { return t.capitals; }
  static size_t columns(std::string_view piece) { return piece.size(); }
  static std::string_view first(std::string_view piece) { return piece.substr(0, 1); }

 private:
  char* at_;
  char* const end_;
};

// A combining mark (U+0300 to U+036F) shows over the letter before it and
// takes no column of its own.
bool isCombiningMark(char32_t ch) { return ch >= 0x300 && ch <= 0x36F; }

// The length of the UTF-8 sequence at `at` of a text cleaned by
// cleanedUtf8 (every sequence whole), and its character.
size_t utf8Step(std::string_view text, size_t at, char32_t& ch) {
  const size_t n = decodeUtf8At(text, at, ch);
  return n == 0 ? 1 : n;
}

// The same pieces in UTF-8, appended to a text and cut at
// kLongestLinkedName characters, never within one: the UTF-8 texts of the
// list texts, a character a column (an East Asian wide one too).
class Utf8CutWriter {
 public:
  void put(std::string_view piece, size_t longest = kLongestLinkedName) {
    for (size_t at = 0; at < piece.size() && !cut_;) {
      char32_t ch = 0;
      const size_t n = utf8Step(piece, at, ch);
      if (!isCombiningMark(ch)) {
        if (columns_ == longest) {
          cut_ = true;
          break;
        }
        ++columns_;
      }
      text_.append(piece.substr(at, n));
      at += n;
    }
  }
  std::string take() { return std::move(text_); }
  static std::string_view text(const NameFile::ListText& t) { return t.utf8; }
  static std::string_view capitals(const NameFile::ListText& t) { return t.utf8Capitals; }
  static size_t columns(std::string_view piece) { return utf8Columns(piece); }
  static std::string_view first(std::string_view piece) {
    char32_t ch = 0;
    size_t n = piece.empty() ? 0 : utf8Step(piece, 0, ch);
    while (n < piece.size()) {
      const size_t next = utf8Step(piece, n, ch);
      if (!isCombiningMark(ch)) break;
      n += next;
    }
    return piece.substr(0, n);
  }

 private:
  std::string text_;
  size_t columns_ = 0;
  bool cut_ = false;
};

// A part of a name of linked texts, in pieces: the surname part of a
// married woman is "(", SMITH, ") ", JONES.
template <class Writer>
struct LinkedPart {
  std::array<std::string_view, 4> pieces{};
  size_t size() const {
    size_t n = 0;
    for (const std::string_view piece : pieces) n += Writer::columns(piece);
    return n;
  }
  void write(Writer& out) const {
    for (const std::string_view piece : pieces) out.put(piece);
  }
};

// The first of the forms whose non-empty parts, joined by one blank, fit
// `width`, or the surname part alone; measured by the texts whole.
template <class Writer>
void putLinkedGivenFirst(Writer& written, const NameFile& names, const NameFields& fields,
                         int16_t width, bool marriedNames) {
  const std::string_view surname = Writer::capitals(names.listText(fields.surnameLink));
  const std::string_view married = marriedNames
                                       ? Writer::capitals(names.listText(fields.marriedSurnameLink))
                                       : std::string_view();
  const std::string_view g1 = Writer::text(names.listText(fields.given1Link));
  const std::string_view g2 = Writer::text(names.listText(fields.given2Link));
  const std::string_view g3 = Writer::text(names.listText(fields.given3Link));
  std::array<LinkedPart<Writer>, 8> parts{};
  parts[kGiven1].pieces[0] = g1;
  parts[kGiven2].pieces[0] = g2;
  parts[kGiven3].pieces[0] = g3;
  parts[kInitial1].pieces[0] = Writer::first(g1);
  parts[kInitial2].pieces[0] = Writer::first(g2);
  parts[kInitial3].pieces[0] = Writer::first(g3);
  parts[kSurname].pieces = married.empty()
                               ? std::array<std::string_view, 4>{surname}
                               : std::array<std::string_view, 4>{"(", surname, ") ", married};
  parts[kTitle].pieces[0] = Writer::text(names.listText(fields.titleLink));
  for (const NameForm& form : kNameForms) {
    size_t length = 0;
    size_t words = 0;
    for (int k = 0; k < form.count; ++k) {
      const size_t size = parts[form.parts[k]].size();
      length += size;
      words += size != 0;
    }
    if (words != 0) length += words - 1;
    if (width < 0 || length > static_cast<size_t>(width)) continue;
    bool first = true;
    for (int k = 0; k < form.count; ++k) {
      const LinkedPart<Writer>& part = parts[form.parts[k]];
      if (part.size() == 0) continue;
      if (!first) written.put(" ");
      part.write(written);
      first = false;
    }
    return;
  }
  parts[kSurname].write(written);
}

[[gnu::noinline]] char* writeLinkedGivenFirst(char* out, const NameFile& names,
                                              const NameFields& fields, int16_t width,
                                              bool marriedNames) {
  CutWriter written(out);
  putLinkedGivenFirst(written, names, fields, width, marriedNames);
  return written.end();
}

template <class Writer>
void putLinkedSurnameFirst(Writer& written, const NameFile& names, const NameFields& fields) {
  const bool married = fields.marriedSurnameLink != 0;
  written.put(
      Writer::capitals(names.listText(married ? fields.marriedSurnameLink : fields.surnameLink)));
  written.put(",");
  for (const int32_t link :
       {fields.given1Link, fields.given2Link, fields.given3Link, fields.titleLink}) {
    const std::string_view text = Writer::text(names.listText(link));
    if (text.empty()) continue;
    written.put(" ");
    written.put(text);
  }
  if (married) {
    written.put(" (");
    written.put(Writer::capitals(names.listText(fields.surnameLink)));
    written.put(")");
  }
}

[[gnu::noinline]] char* writeLinkedSurnameFirst(char* out, const NameFile& names,
                                                const NameFields& fields) {
  CutWriter written(out);
  putLinkedSurnameFirst(written, names, fields);
  return written.end();
}

// The identifier before a name given first, in UTF-8: the ID number's
// bytes are those of code page 437.
std::string utf8IdentifierPrefix(const NameFields& fields, IdentifierOption option) {
  char prefix[kLongestIdentifierPrefix];
  const char* const end = writeIdentifierPrefix(prefix, fields, option);
  return cp437ToUtf8(std::string_view(prefix, static_cast<size_t>(end - prefix)));
}

// The buffer of the std::string forms: one name written in place, then
// appended.
template <size_t kLongest, typename Write>
void appendWritten(std::string& out, Write write) {
  char text[kLongest];
  out.append(text, static_cast<size_t>(write(text) - text));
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
  // beyond the file however wild the numbers asked for. A record the header
  // counts but the file does not hold reads as zero bytes: the empty text.
  const auto slots = static_cast<size_t>(file_.recordsInFile());
  records_.resize(slots);
  texts_.resize(slots);
  for (size_t number = 0; number < slots; ++number) {
    uint8_t bytes[kNameRecordLength];
    file_.readSlot(static_cast<int64_t>(number), bytes, kNameRecordLength);
    NameRecord& record = records_[number];
    decodeNameRecord(bytes, record);
    // The text ends at its zero byte, or fills the field; trailing blanks go.
    const auto* text = record.nameText.data();
    const auto* end = static_cast<const uint8_t*>(std::memchr(text, 0, kNameTextLength));
    size_t length = end == nullptr ? kNameTextLength : static_cast<size_t>(end - text);
    while (length > 0 && text[length - 1] == ' ') --length;
    SlotText& slot = texts_[number];
    std::memcpy(slot.text.data(), text, kNameTextLength);
    slot.length = static_cast<uint8_t>(length);
  }
  textLinks_ =
      std::max<int32_t>(0, std::min<int32_t>(recordCount_, slots == 0 ? 0 : int32_t(slots - 1)));
  return true;
}

void NameFile::link(const LinkedTexts* texts) {
  close();
  linked_ = texts;
}

NameFile::SlotText* NameFile::linkedSlot(int32_t link) const {
  if (link <= 0) return nullptr;
  auto found = linkedSlots_.find(link);
  if (found == linkedSlots_.end()) {
    std::string utf8(linked_->text(link));
    if (joinsAsBlanks_) std::replace(utf8.begin(), utf8.end(), '_', ' ');
    const std::string text = linkedNameText(utf8);
    const std::string capitals = linkedCapitals(utf8);
    SlotText slot{};
    std::memcpy(slot.text.data(), text.data(), text.size());
    std::memcpy(slot.capitals.data(), capitals.data(), capitals.size());
    slot.length = static_cast<uint8_t>(text.size());
    slot.capitalsKnown = true;
    found = linkedSlots_.emplace(link, slot).first;
  }
  return found->second.length == 0 ? nullptr : &found->second;
}

const NameFile::ListText& NameFile::listText(int32_t link) const {
  static const ListText kNone;
  if (linked_ == nullptr || link <= 0) return kNone;
  auto [found, added] = listTexts_.try_emplace(link);
  if (added) {
    std::string utf8(linked_->text(link));
    if (joinsAsBlanks_) std::replace(utf8.begin(), utf8.end(), '_', ' ');
    found->second.text = linkedListText(utf8);
    found->second.capitals = linkedListCapitals(utf8);
    if (keepsUtf8_) {
      found->second.utf8 = linkedListUtf8(utf8);
      found->second.utf8Capitals = linkedListUtf8(upperCaseText(found->second.utf8));
    }
  }
  return found->second;
}

void NameFile::keepUtf8ListTexts() {
  keepsUtf8_ = true;
  listTexts_.clear();
}

std::string linkedListText(std::string_view utf8) {
  std::string text = cp437FromUtf8Plain(utf8);
  for (char& c : text) {
    // A control character of a damaged file would reach the lines as it is.
    if (static_cast<uint8_t>(c) < 0x20) c = ' ';
  }
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

std::string linkedListUtf8(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    char32_t ch = 0;
    const size_t n = decodeUtf8At(utf8, at, ch);
    if (n == 0) {
      text += '?';
      ++at;
      continue;
    }
    // A control character of a damaged file would reach the lines as it is.
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) {
      text += ' ';
    } else {
      text.append(utf8.substr(at, n));
    }
    at += n;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

size_t utf8Columns(std::string_view utf8) {
  size_t columns = 0;
  for (size_t at = 0; at < utf8.size();) {
    char32_t ch = 0;
    at += utf8Step(utf8, at, ch);
    columns += !isCombiningMark(ch);
  }
  return columns;
}

size_t utf8ColumnsEnd(std::string_view utf8, size_t columns) {
  Utf8CutWriter kept;
  kept.put(utf8, columns);
  return kept.take().size();
}

std::string linkedGivenFirstUtf8(const NameFile& names, const NameFields& fields, int16_t width,
                                 IdentifierOption identifier, bool marriedNames) {
  Utf8CutWriter written;
  putLinkedGivenFirst(written, names, fields, width, marriedNames);
  return utf8IdentifierPrefix(fields, identifier) + written.take();
}

std::string linkedSurnameFirstUtf8(const NameFile& names, const NameFields& fields) {
  Utf8CutWriter written;
  putLinkedSurnameFirst(written, names, fields);
  return written.take();
}

std::string linkedListCapitals(std::string_view utf8) {
  const std::string text = linkedListText(utf8);
  std::string capitals = linkedListText(upperCaseText(utf8));
  // A capital of another length (ß is SS) would not line up with its text.
  if (capitals.size() != text.size()) capitals = upperCaseCp437(text);
  return capitals;
}

std::string linkedNameText(std::string_view utf8) {
  std::string text = cp437FromUtf8Plain(utf8);
  for (char& c : text) {
    // A control character of a damaged file would reach the lines as it is.
    if (static_cast<uint8_t>(c) < 0x20) c = ' ';
  }
  if (text.size() > kNameTextLength) text.resize(kNameTextLength);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

std::string linkedCapitals(std::string_view utf8) {
  const std::string text = linkedNameText(utf8);
  std::string capitals = linkedNameText(upperCaseText(utf8));
  // A capital of another length (ß is SS) would not line up with its text.
  if (capitals.size() != text.size()) capitals = upperCaseCp437(text);
  return capitals;
}

void NameFile::close() {
  linked_ = nullptr;
  linkedSlots_.clear();
  listTexts_.clear();
  file_.close();
  recordCount_ = 0;
  textLinks_ = 0;
  records_.clear();
  texts_.clear();
}

const NameRecord& NameFile::record(int32_t number) {
  static const NameRecord kZeroRecord;
  if (number < 0 || static_cast<size_t>(number) >= records_.size()) return kZeroRecord;
  return records_[static_cast<size_t>(number)];
}

void NameFile::showJoinsAsBlanks() {
  joinsAsBlanks_ = true;
  linkedSlots_.clear();
  listTexts_.clear();
  for (SlotText& slot : texts_) {
    for (size_t i = 0; i < slot.length; ++i) {
      if (slot.text[i] == '_') slot.text[i] = ' ';
    }
    while (slot.length > 0 && slot.text[slot.length - 1] == ' ') --slot.length;
    slot.capitalsKnown = false;
  }
}

void NameFile::keepCapitals(SlotText& slot) {
  for (size_t i = 0; i < slot.length; ++i) {
    slot.capitals[i] = static_cast<char>(cp437Capital(static_cast<uint8_t>(slot.text[i])));
  }
  slot.capitalsKnown = true;
}

std::string readNameText(NameFile& names, int32_t link) { return std::string(names.text(link)); }

std::string readNameText(const std::string& directory, int32_t link) {
  NameFile names(directory);
  return readNameText(names, link);
}

std::string joinWords(const std::string& first, const std::string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + " " + second;
}

std::string formatSurnameFirst(NameFile& names, const NameFields& fields) {
  std::string text;
  appendSurnameFirst(text, names, fields);
  return text;
}

void appendSurnameFirst(std::string& out, NameFile& names, const NameFields& fields) {
  appendWritten<kLongestSurnameFirst>(
      out, [&](char* text) { return writeSurnameFirst(text, names, fields); });
}

char* writeSurnameFirst(char* out, NameFile& names, const NameFields& fields) {
  if (names.linked() != nullptr) [[unlikely]]
    return writeLinkedSurnameFirst(out, names, fields);
  const bool married = fields.marriedSurnameLink != 0;
  char* at =
      putPiece(out, names.capitalsPiece(married ? fields.marriedSurnameLink : fields.surnameLink));
  *at++ = ',';
  for (const int32_t link :
       {fields.given1Link, fields.given2Link, fields.given3Link, fields.titleLink}) {
    at = putWordAfterBlank(at, names.textPiece(link));
  }
  if (married) {
    at = putText(at, " (");
    at = putPiece(at, names.capitalsPiece(fields.surnameLink));
    *at++ = ')';
  }
  // No trailing blank to remove: no text of the name file ends in one.
  return at;
}

std::string formatGivenFirst(NameFile& names, const NameFields& fields, int16_t width,
                             IdentifierOption identifier, bool marriedNames) {
  std::string out;
  appendGivenFirst(out, names, fields, width, identifier, marriedNames);
  return out;
}

void appendGivenFirst(std::string& out, NameFile& names, const NameFields& fields, int16_t width,
                      IdentifierOption identifier, bool marriedNames) {
  appendWritten<kLongestGivenFirst>(out, [&](char* text) {
    return writeGivenFirst(text, names, fields, width, identifier, marriedNames);
  });
}

char* writeGivenFirst(char* out, NameFile& names, const NameFields& fields, int16_t width,
                      IdentifierOption identifier, bool marriedNames) {
  if (names.linked() != nullptr) [[unlikely]] {
    return writeLinkedGivenFirst(writeIdentifierPrefix(out, fields, identifier), names, fields,
                                 width, marriedNames);
  }
  const NameFile::Piece surname = names.capitalsPiece(fields.surnameLink);
  const bool married = marriedNames && names.textPiece(fields.marriedSurnameLink).length != 0;
  const NameFile::Piece g1 = names.textPiece(fields.given1Link);
  const NameFile::Piece g2 = names.textPiece(fields.given2Link);
  const NameFile::Piece g3 = names.textPiece(fields.given3Link);
  out = writeIdentifierPrefix(out, fields, identifier);
  // Most names fit whole: the first form is written before it is measured.
  char* at = putWordBeforeBlank(out, g1);
  at = putWordBeforeBlank(at, g2);
  at = putWordBeforeBlank(at, g3);
  char* const surnamePart = at;
  if (married) {
    // "(SMITH) JONES" for a woman shown with her husband's surname.
    *at++ = '(';
    at = putPiece(at, surname);
    at = putText(at, ") ");
    at = putPiece(at, names.capitalsPiece(fields.marriedSurnameLink));
    *at++ = ' ';
  } else {
    at = putWordBeforeBlank(at, surname);
  }
  const char* const surnameEnd = at;
  at = putWordBeforeBlank(at, names.textPiece(fields.titleLink));
  char* const whole = at == out ? out : at - 1;
  if (whole - out <= width) return whole;
  // The surname part as written, kept before the shorter form overwrites it.
  std::array<char, 1 + kNameTextLength + 2 + kNameTextLength + 1> surnameText;
  const auto surnameLength = static_cast<size_t>(surnameEnd - surnamePart);
  std::memcpy(surnameText.data(), surnamePart, surnameLength);
  // Without the blank written after it.
  const std::string_view s(surnameText.data(), surnameLength == 0 ? 0 : surnameLength - 1);
  const auto view = [](NameFile::Piece piece) { return std::string_view(piece.at, piece.length); };
  const std::string_view v1 = view(g1), v2 = view(g2), v3 = view(g3);
  return writeShorterForm(
      out, {v1, v2, v3, firstCharacter(v1), firstCharacter(v2), firstCharacter(v3), s, {}}, width);
}

int32_t findNameRecord(NameFile& names, std::string_view text) {
  if (const LinkedTexts* linked = names.linked()) {
    const std::string wanted = upperCaseCp437(text);
    return wanted.empty() ? 0 : linked->find(wanted);
  }
  return findNameRecord([&names](int32_t number) { return names.record(number); },
                        names.recordCount(), names.slotsInFile(), text);
}

int32_t findNameRecord(const std::function<NameRecord(int32_t)>& record, int32_t recordCount,
                       int64_t slotsInFile, std::string_view text) {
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
  const int32_t count = recordCount;
  // A sound tree is never visited past the records it has; a longer walk
  // has met a cycle. The header's count alone is no bound: a damaged one
  // may claim two thousand million records for a file of a few.
  const int64_t steps = std::min<int64_t>(count, slotsInFile);
  std::vector<int32_t> pending;
  auto follow = [&](int32_t link) {
    if (link > 0 && link <= count) pending.push_back(link);
  };
  follow(1);
  for (int64_t step = 0; step < steps && !pending.empty(); ++step) {
    const int32_t current = pending.back();
    pending.pop_back();
    const NameRecord at = record(current);
    // std::string compares its bytes as unsigned char, the byte order of
    // the tree; equal keys lie on the greater side.
    const std::string here = upperCaseAscii(storedText(at));
    if (lowest <= here && here <= highest && upperCaseCp437(here) == wanted) return current;
    if (highest >= here) follow(at.greaterLink);
    if (lowest < here) follow(at.smallerLink);
  }
  return 0;
}

}  // namespace kelvor
