// Reads the lines of a GEDCOM file into the records a PAF database can hold.
//
// The file is read one line at a time and each record is handed on as soon
// as its last line is read, so that memory holds one record, never the
// file. Only what PAF stores is kept: the character set of the header, and
// of individuals and families the lines their conversion reads (names,
// sex, the four events, ID numbers, family links, marriage and divorce),
// and the surname prefixes and marriage places it tells as dropped.
// CONC and CONT lines are folded into the value they continue. Everything
// else is skipped as it is read: at most 32767 records of each kind, 1000
// lines per record, 1024 bytes per value, and a budget for the whole.
//
// Damage never stops the reading: a line without a level number is
// skipped, a level that jumps is read as one below the line before, NUL
// bytes are removed, overlong values are cut; each is counted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gedcom/gedcom_issues.h"

namespace kelvor::gedcom {

constexpr size_t kMaxValueLength = 1024;
constexpr int kMaxRecords = 32767;

struct GedcomNode {
  std::string tag;    // upper case
  std::string value;  // bytes as in the file, CONC and CONT folded in
  int64_t line = 0;
  std::vector<GedcomNode> children;
  // The value was cut to kMaxValueLength: counted once, however many CONC
  // and CONT lines went on past the limit.
  bool valueCut = false;

  // The first child with this tag, or nullptr.
  const GedcomNode* child(std::string_view childTag) const;
};

struct GedcomRecord {
  std::string xref;  // "@I1@", empty when the record has none
  GedcomNode node;   // tag, value and line of the level 0 line
};

// The identifiers of a file ("@I1@"), numbered in the order they are first
// met, whether on a record or in a pointer: a pointer read before its
// record (a FAMS line before its FAM) is looked up once the file is read.
class XrefTable {
 public:
  static constexpr int kNone = -1;

  // The number of the identifier, a new one when it is new.
  int number(const std::string& xref);
  // The index among the individuals (or families) of the record the
  // identifier names; kNone when no record kept has it.
  int individual(int number) const { return number < 0 ? kNone : individuals_[Index(number)]; }
  int family(int number) const { return number < 0 ? kNone : families_[Index(number)]; }
  // Gives the identifier to a record unless an earlier one has it; false
  // when one has.
  bool claimIndividual(int number, int index) { return claim(individuals_, number, index); }
  bool claimFamily(int number, int index) { return claim(families_, number, index); }

 private:
  using Index = size_t;
  static bool claim(std::vector<int>& owners, int number, int index);

  std::unordered_map<std::string, int> numbers_;
  std::vector<int> individuals_;
  std::vector<int> families_;
};

// Receives the kept records one at a time, in file order.
class GedcomSink {
 public:
  virtual ~GedcomSink() = default;
  // The value of HEAD.CHAR of the first header (empty if none), once that
  // header has ended (before the record that follows it), or at the end of
  // a file without one.
  virtual void header(const std::string& declaredCharset) = 0;
  // `index` counts the records of the kind kept so far (0, 1, ...).
  virtual void individual(const GedcomRecord& record, int index) = 0;
  virtual void family(const GedcomRecord& record, int index) = 0;
};

// Takes the lines of a file in order and builds each kept record.
class GedcomReader {
 public:
  GedcomReader(GedcomSink& sink, IssueCounts& issues);
  ~GedcomReader();
  GedcomReader(const GedcomReader&) = delete;
  GedcomReader& operator=(const GedcomReader&) = delete;

  // `raw` is the next line of the file without its line end; lines are
  // numbered from 1 in the order they are given.
  void addLine(std::string_view raw);
  // Hands on the last record; call once, after the last line.
  void finish();

  bool trailerSeen() const;
  XrefTable& xrefs();

 private:
  class Builder;
  std::unique_ptr<Builder> builder_;
};

// Cuts pieces of text into lines: a line ends at CR, LF or CR LF (a CR
// and the LF of the next piece are one line end).
class LineSplitter {
 public:
  // Calls `line(std::string_view)` for every line the piece completes.
  template <typename OnLine>
  void feed(std::string_view piece, OnLine&& line);
  // The last line, when the text does not end with a line end.
  template <typename OnLine>
  void finish(OnLine&& line);

 private:
  std::string partial_;   // a line the next piece goes on with
  bool afterCr_ = false;  // the last piece ended with CR
};

// True when the bytes start, after an optional UTF-8 byte order mark and
// blank space, with the line "0 HEAD".
bool looksLikeGedcom(std::string_view bytes);

// The same test made line by line: feed the lines from the first until
// decided() is true.
class HeadCheck {
 public:
  void line(std::string_view raw);
  bool decided() const { return decided_; }
  bool isGedcom() const { return isGedcom_; }

 private:
  bool first_ = true;
  bool decided_ = false;
  bool isGedcom_ = false;
};

// The whole file in memory: its records collected, for tests and tools.
struct GedcomDocument {
  std::string declaredCharset;  // value of HEAD.CHAR, empty if none
  bool trailerSeen = false;
  std::vector<GedcomRecord> individuals;  // in file order
  std::vector<GedcomRecord> families;
  // Identifier to index in individuals or families; the first record with
  // an identifier owns it.
  std::unordered_map<std::string, int> individualIndex;
  std::unordered_map<std::string, int> familyIndex;
};

// REQUIRES: `text` is the file without its byte order mark, in a character
// set whose bytes 0-127 are ASCII.
GedcomDocument parseGedcom(std::string_view text, IssueCounts& issues);

// The identifier of a pointer value ("@F1@", blanks around it allowed);
// empty when the value is not a pointer.
std::string pointerOf(std::string_view value);

template <typename OnLine>
void LineSplitter::feed(std::string_view piece, OnLine&& line) {
  size_t at = 0;
  if (afterCr_ && !piece.empty()) {
    afterCr_ = false;
    if (piece[0] == '\n') at = 1;
  }
  while (at < piece.size()) {
    size_t end = at;
    while (end < piece.size() && piece[end] != '\r' && piece[end] != '\n') ++end;
    if (end == piece.size()) {
      partial_.append(piece.substr(at));
      return;
    }
    if (partial_.empty()) {
      line(piece.substr(at, end - at));
    } else {
      partial_.append(piece.substr(at, end - at));
      line(std::string_view(partial_));
      partial_.clear();
    }
    at = end + 1;
    if (piece[end] == '\r') {
      if (at == piece.size()) {
        afterCr_ = true;
      } else if (piece[at] == '\n') {
        ++at;
      }
    }
  }
}

template <typename OnLine>
void LineSplitter::finish(OnLine&& line) {
  if (!partial_.empty()) line(std::string_view(partial_));
  partial_.clear();
  afterCr_ = false;
}

}  // namespace kelvor::gedcom
