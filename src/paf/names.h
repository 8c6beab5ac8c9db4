// The name file NAME2.DAT and the name forms of the reports and the index.
//
// Every text of a database (surnames, given names, titles, places) lives
// once in NAME2.DAT, in fixed 21-byte slots. Slot 0 is the header, whose
// characters 2-11 hold the recordCount. The records form a binary search
// tree rooted at record 1, ordered by the upper-cased texts compared byte by
// byte; names and places share the one tree. Individual records refer to a
// text by its record number (a name link).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "paf/paf_files.h"

namespace kelvor {

constexpr int kNameTextLength = 17;

// What precedes a name given first: the RIN (or MRIN), the ID number, or nothing.
enum class IdentifierOption : int16_t { RinMrin = 1, IdNumber = 2, None = 3 };

struct NameRecord {
  int32_t smallerLink = 0;  // subtree of the texts that sort before this one, 0 = none
  std::array<uint8_t, kNameTextLength> nameText{};  // ended by a zero byte when shorter
  int32_t greaterLink = 0;  // subtree of the texts that sort after this one, 0 = none
};

void decodeNameRecord(const uint8_t* bytes21, NameRecord& out);

// The bytes of nameText up to the first zero byte. A text that fills all 17
// bytes without a zero byte is taken whole: the text never runs on into
// greaterLink.
std::string storedText(const NameRecord& record);

// Upper case of ASCII a-z only; bytes of 128 and above are left as they
// are. This is the order of the name tree, and only that: the names shown
// in capitals use upperCaseCp437.
std::string upperCaseAscii(std::string_view text);

// Texts that stand in for NAME2.DAT: those of a family tree read from
// another kind of file, in UTF-8 and of any length, by link.
class LinkedTexts {
 public:
  virtual ~LinkedTexts() = default;
  // The text of a link as written; the empty text for a link it has none for.
  virtual std::string_view text(int32_t link) const = 0;
  // The link of a text whose capitals (linkedCapitals) are `capitals`, or 0.
  virtual int32_t find(std::string_view capitals) const = 0;
  // The link find gives for the capitals of the text of `link`: one link
  // for all texts that a search takes for the same, as the name file has
  // one record for them. 0 for the empty text.
  virtual int32_t sameText(int32_t link) const = 0;
};

// A linked text as the name file would hold it: in code page 437, a plain
// letter or "?" for a character the code page lacks, cut to the 17 bytes
// of a name record; and its capitals by Unicode's rules (LEFÈVRE, whose È
// the code page lacks, is "LEFEVRE"), of the same length.
std::string linkedNameText(std::string_view utf8);
std::string linkedCapitals(std::string_view utf8);
// The same whole, as the lists show a linked text: they cut a name only at
// the widths of their lines.
std::string linkedListText(std::string_view utf8);
std::string linkedListCapitals(std::string_view utf8);

// A linked text whole in UTF-8, as the files in UTF-8 show it: as written,
// with a blank for each control character and "?" for a byte that is not
// UTF-8, without leading and trailing blanks.
std::string linkedListUtf8(std::string_view utf8);
// The columns of such a text: one for each character but the combining
// marks (U+0300 to U+036F), which stand over the letter before them; an
// East Asian wide character counts one too.
size_t utf8Columns(std::string_view utf8);
// The bytes of the first `columns` columns of such a text, the marks over
// the last of them included: a cut never falls within a character.
size_t utf8ColumnsEnd(std::string_view utf8, size_t columns);

// The most of a name form made of linked texts that any list can show: its
// lines (the report line, the index line) hold 120 characters, and a form
// is cut there, whatever the lengths of its texts.
inline constexpr size_t kLongestLinkedName = 120;

// NAME2.DAT held open for a run. The file never changes while the program
// reads it, so records are read once and kept. A NameFile that is not open
// (the file is missing) has recordCount 0 and gives the empty text for every
// link.
class NameFile {
 public:
  NameFile() = default;
  explicit NameFile(const std::string& directory) { open(directory); }
  // Opens `directory` + NAME2.DAT (found without regard to case) for reading
  // and reads its recordCount; false when the file cannot be opened.
  bool open(const std::string& directory);
  // Reads every text from `texts` (which outlive it) instead of a file, as
  // linkedNameText gives it.
  void link(const LinkedTexts* texts);
  const LinkedTexts* linked() const { return linked_; }
  void close();
  bool isOpen() const { return file_.isOpen(); }
  int32_t recordCount() const { return recordCount_; }
  // Slots that lie wholly or partly in the file, the header included.
  int64_t slotsInFile() const { return file_.recordsInFile(); }
  // Slot `number` decoded. Whether the number lies within recordCount is the
  // caller's to check; a slot past the end of the file, or cut short by it,
  // reads as zero bytes where the file has none.
  const NameRecord& record(int32_t number);
  // The text behind a name link with trailing blanks removed (leading
  // blanks stay), as kept when the file was opened. Link 0 (the
  // header), a negative link, a link above recordCount and a record the
  // file does not hold give the empty text, so callers may pass every link
  // of a record unchecked.
  std::string_view text(int32_t link) const {
    const SlotText* slot = slotOf(link);
    if (slot == nullptr) return {};
    return {slot->text.data(), slot->length};
  }
  // From now on every text reads with a blank for each "_", the mark PAF
  // puts between the words of one name part ("Frederick_II" reads
  // "Frederick II"), for the files that show plain words. A text keeps its
  // length (but for a trailing "_", which goes with the trailing blanks),
  // so every name is fitted as before.
  void showJoinsAsBlanks();
  // upperCaseCp437 of text(link), made when first asked for and kept: a
  // report shows the same few surnames again and again, and most records
  // are given names and places that are never shown in capitals.
  std::string_view capitals(int32_t link) {
    SlotText* slot = slotOf(link);
    if (slot == nullptr) return {};
    if (!slot->capitalsKnown) keepCapitals(*slot);
    return {slot->capitals.data(), slot->length};
  }
  // text(link) and capitals(link) where kNameTextLength bytes may be read
  // from `at` whatever the length: the name forms copy every text in one
  // piece of that length, with no branch on the length of each.
  struct Piece {
    const char* at;
    size_t length;
  };
  Piece textPiece(int32_t link) const {
    const SlotText* slot = slotOf(link);
    if (slot == nullptr) return {kNoText, 0};
    return {slot->text.data(), slot->length};
  }
  Piece capitalsPiece(int32_t link) {
    SlotText* slot = slotOf(link);
    if (slot == nullptr) return {kNoText, 0};
    if (!slot->capitalsKnown) keepCapitals(*slot);
    return {slot->capitals.data(), slot->length};
  }
  // A linked text whole and its capitals, as linkedListText and
  // linkedListCapitals give them (with joins as blanks once asked for), made
  // when first asked for and kept; both empty for a link that leads to no
  // text. For the name forms of a linked NameFile: text(link) is the text
  // as the name file would hold it.
  // utf8 and utf8Capitals are the same text as written, for the files in
  // UTF-8 (linkedListUtf8), and its capitals by Unicode's rules, once
  // keepUtf8ListTexts was asked for; empty before.
  struct ListText {
    std::string text;
    std::string capitals;
    std::string utf8;
    std::string utf8Capitals;
  };
  const ListText& listText(int32_t link) const;
  // From now on listText gives utf8 and utf8Capitals too, for the files in
  // UTF-8; the other lists never read them.
  void keepUtf8ListTexts();

 private:
  // The text of a record and its capitals side by side, apart from the
  // links of the tree: a line reads five of them.
  struct SlotText {
    std::array<char, kNameTextLength> text;
    std::array<char, kNameTextLength> capitals;
    uint8_t length = 0;  // of the text without trailing blanks
    bool capitalsKnown = false;
  };
  // One unsigned comparison for the links 1 to textLinks_.
  bool holdsText(int32_t link) const {
    return static_cast<uint32_t>(link) - 1u < static_cast<uint32_t>(textLinks_);
  }
  static void keepCapitals(SlotText& slot);
  // The slot of a link that leads to a text, or nullptr.
  SlotText* slotOf(int32_t link) const {
    if (holdsText(link)) return &texts_[static_cast<size_t>(link)];
    if (linked_ != nullptr) [[unlikely]]
      return linkedSlot(link);
    return nullptr;
  }
  // The slot of a linked text, made when first asked for and kept (its
  // place never moves); nullptr for the empty text.
  SlotText* linkedSlot(int32_t link) const;
  static constexpr char kNoText[kNameTextLength] = {};

  PafFile file_;
  int32_t recordCount_ = 0;
  // The links that lead to a text: 1 to recordCount, within the file.
  int32_t textLinks_ = 0;
  // By slot number, decoded when the file is opened: the file is in memory
  // already, and a report asks for each text many times.
  std::vector<NameRecord> records_;
  mutable std::vector<SlotText> texts_;
  const LinkedTexts* linked_ = nullptr;
  bool joinsAsBlanks_ = false;
  bool keepsUtf8_ = false;
  mutable std::unordered_map<int32_t, SlotText> linkedSlots_;
  mutable std::unordered_map<int32_t, ListText> listTexts_;
};

// NameFile::text as a string of its own.
std::string readNameText(NameFile& names, int32_t link);
// The same with NAME2.DAT of `directory` opened and closed for this one
// lookup; a missing file gives the empty text.
std::string readNameText(const std::string& directory, int32_t link);

// `second` when `first` is empty, `first` when `second` is empty, otherwise
// both with one blank between them.
std::string joinWords(const std::string& first, const std::string& second);

// Copies `piece` to `at` and returns where it ends: the names are formatted
// once for every line of a report, straight into the line. Most pieces are
// names of 32 bytes or fewer, copied as two words that may overlap, without
// a call.
[[gnu::always_inline]] inline char* putText(char* at, std::string_view piece) {
  const char* from = piece.data();
  const size_t n = piece.size();
  if (n > 16 && n <= 32) {
    char head[16], tail[16];
    std::memcpy(head, from, 16);
    std::memcpy(tail, from + n - 16, 16);
    std::memcpy(at, head, 16);
    std::memcpy(at + n - 16, tail, 16);
  } else if (n >= 8 && n <= 16) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(at, &head, 8);
    std::memcpy(at + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(at, &head, 4);
    std::memcpy(at + n - 4, &tail, 4);
  } else if (n < 4) {
    if (n != 0) {
      // One to three bytes: the first, the middle and the last.
      at[0] = from[0];
      at[n / 2] = from[n / 2];
      at[n - 1] = from[n - 1];
    }
  } else {
    std::memcpy(at, from, n);
  }
  return at + n;
}

// The name parts of one person as the report entries carry them.
struct NameFields {
  int32_t rin = 0;
  int32_t given1Link = 0;
  int32_t given2Link = 0;
  int32_t given3Link = 0;
  int32_t surnameLink = 0;
  int32_t titleLink = 0;
  // The surnameLink of the husband whose surname a woman is shown with, or 0.
  int32_t marriedSurnameLink = 0;
  std::array<uint8_t, 10> idNumber{};  // as stored, trailing blanks included
};

// The name fields of an individual record (an IndividualRecord, or the
// IndividualNames read of it), without a married surname.
template <class Individual>
NameFields nameFieldsOf(int32_t rin, const Individual& individual) {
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

// "SMITH, John Henry Jr"; a married woman "JONES, Mary Ann (SMITH)", where
// the married surname comes first whenever its link is not 0. No width limit
// but that of the lists for linked texts (kLongestLinkedName).
std::string formatSurnameFirst(NameFile& names, const NameFields& fields);
// The same appended to `out`, for callers that keep one buffer for many.
void appendSurnameFirst(std::string& out, NameFile& names, const NameFields& fields);
// The same written from `out`, which has room for kLongestSurnameFirst
// characters (five texts of the name file, or kLongestLinkedName of linked
// texts); returns where the text ends. For lines built in place.
inline constexpr size_t kLongestSurnameFirst = std::max<size_t>(
    kNameTextLength + 1 + 4 * (1 + kNameTextLength) + 2 + kNameTextLength + 1, kLongestLinkedName);
char* writeSurnameFirst(char* out, NameFile& names, const NameFields& fields);

// Given names first and the surname in capitals, fitted to `width` by the
// first of eight ever shorter forms that fits (the last, the surname part
// alone, is taken whatever its length), then preceded by the identifier:
// the RIN right-aligned in 5 and a blank, the 10-character ID number as
// stored and a blank, or nothing. With marriedNames and a married surname
// whose text is not empty the surname part is "(SMITH) JONES". The width
// limits the name, not the prefix.
std::string formatGivenFirst(NameFile& names, const NameFields& fields, int16_t width,
                             IdentifierOption identifier, bool marriedNames);
// The same appended to `out`.
void appendGivenFirst(std::string& out, NameFile& names, const NameFields& fields, int16_t width,
                      IdentifierOption identifier, bool marriedNames);
// The same written from `out`, which has room for kLongestGivenFirst
// characters (the longest prefix, "-2147483648 ", then all five parts of
// the name file with the married surname, and a blank after each while they
// are written, or kLongestLinkedName of linked texts); returns where the
// text ends. A name of linked texts is fitted by the lengths of its texts
// whole and then cut at kLongestLinkedName: no list shows more of it.
inline constexpr size_t kLongestGivenFirst =
    12 + std::max<size_t>(3 * (kNameTextLength + 1) +
                              (1 + kNameTextLength + 2 + kNameTextLength + 1) + kNameTextLength + 1,
                          kLongestLinkedName);
char* writeGivenFirst(char* out, NameFile& names, const NameFields& fields, int16_t width,
                      IdentifierOption identifier, bool marriedNames);

// writeGivenFirst and formatSurnameFirst of a linked NameFile for the files
// in UTF-8: the linked texts in UTF-8 (ListText::utf8), measured by their
// columns (utf8Columns) and cut at kLongestLinkedName columns, never within
// a character. The identifier before the name is that of writeGivenFirst.
// REQUIRES: names.linked(), names.keepUtf8ListTexts() asked for.
std::string linkedGivenFirstUtf8(const NameFile& names, const NameFields& fields, int16_t width,
                                 IdentifierOption identifier, bool marriedNames);
std::string linkedSurnameFirstUtf8(const NameFile& names, const NameFields& fields);

// The record number of a text whose capitals (upperCaseCp437) are those of
// `text`, or 0 when there is none: "MÜLLER" finds "Müller". The walk starts
// at record 1 and follows the tree's own order (upperCaseAscii, byte by
// byte); for a text without accented letters it is one path down. The
// empty text is never found. In a damaged file (a cycle in the tree, a link
// past recordCount) the walk ends as "not found" after at most as many
// steps as the file has records, whatever its header claims.
int32_t findNameRecord(NameFile& names, std::string_view text);
// The same walk over the name file's records as another reader keeps them:
// `record(n)` is record n as NameFile::record gives it, `recordCount` the
// header's count and `slotsInFile` the slots the file holds.
int32_t findNameRecord(const std::function<NameRecord(int32_t)>& record, int32_t recordCount,
                       int64_t slotsInFile, std::string_view text);

}  // namespace kelvor
