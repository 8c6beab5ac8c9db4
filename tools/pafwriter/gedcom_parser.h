// Reads the lines of a GEDCOM file into the records a PAF database can hold.
//
// Only what PAF stores is kept: the character set of the header, and of
// individuals and families the lines their conversion reads (names, sex,
// the four events, ID numbers, family links, marriage and divorce). CONC and
// CONT lines are folded into the value they continue. Everything else is
// skipped as it is read, so memory stays bounded by what is kept: at most
// 32767 records of each kind, 1000 lines per record, 1024 bytes per value,
// and a budget for the whole.
//
// Damage never stops the reading: a line without a level number is
// skipped, a level that jumps is read as one below the line before, NUL
// bytes are removed, overlong values are cut; each is counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pafwriter/gedcom_issues.h"

namespace kelvor::gedcom {

constexpr size_t kMaxValueLength = 1024;
constexpr int kMaxRecords = 32767;

struct GedcomNode {
  std::string tag;    // upper case
  std::string value;  // bytes as in the file, CONC and CONT folded in
  int64_t line = 0;
  std::vector<GedcomNode> children;

  // The first child with this tag, or nullptr.
  const GedcomNode* child(std::string_view childTag) const;
};

struct GedcomRecord {
  std::string xref;  // "@I1@", empty when the record has none
  GedcomNode node;   // tag, value and line of the level 0 line
};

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

// True when the bytes start, after an optional UTF-8 byte order mark and
// blank space, with the line "0 HEAD".
bool looksLikeGedcom(std::string_view bytes);

// REQUIRES: `text` is the file without its byte order mark, in a character
// set whose bytes 0-127 are ASCII.
GedcomDocument parseGedcom(std::string_view text, IssueCounts& issues);

// The identifier of a pointer value ("@F1@", blanks around it allowed);
// empty when the value is not a pointer.
std::string pointerOf(std::string_view value);

}  // namespace kelvor::gedcom
