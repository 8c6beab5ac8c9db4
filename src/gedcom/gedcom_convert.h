// Converts a GEDCOM file into a PAF 2.x database, reading the file once
// from start to end, a piece at a time.
//
// Individuals become records in file order (RIN 1, 2, ...), families
// marriages (MRIN 1, 2, ...); records beyond 32767 are dropped. Names,
// titles and places become code page 437 texts of at most 17 bytes: given
// names split on blanks (three kept), the surname between slashes, the
// title from NPFX, NSFX (or the text after the surname) or TITL, the first
// present; places split on commas (four parts kept). Texts that differ
// only in the case of their letters are one text, in the spelling first
// met, as the search compares them (told among the losses). Children keep their
// CHIL order, each person's marriages their FAMS order, and a DIV line
// marks a marriage divorced unless it says "N" (as PAF's own export writes
// for marriages that were not). REFN, else AFN, is the ID number.
//
// The family records decide who belongs to a family; FAMS and FAMC lines
// only give the order. Damage is repaired so that the database is sound:
// pointers to nothing are ignored, a child listed twice is kept once, a
// person who is a child of two families stays in the one named first by
// their FAMC lines, and a person who would be their own ancestor is cut
// from their parents. Every repair and every loss is counted.
//
// What is held while the file is read is the record being read and, of
// each record before it, what its database record needs: the individual's
// 92 bytes, the family's date and the pointers of both. The texts are held
// once each, as the name file holds them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/gedcom_issues.h"
#include "pafwrite/paf_writer.h"
#include "platform/status.h"

namespace kelvor::gedcom {

// The bytes of a GEDCOM file, read by position: the conversion reads the
// file once in order, and once more from the start when its character set
// has to be guessed from all its bytes.
class GedcomInput {
 public:
  virtual ~GedcomInput() = default;
  // Up to `size` bytes from `offset` into `buffer`, fewer only at the end;
  // 0 at the end or when the file cannot be read.
  virtual size_t readAt(uint64_t offset, char* buffer, size_t size) = 0;
};

// A file already in memory.
class MemoryInput : public GedcomInput {
 public:
  explicit MemoryInput(std::string_view bytes) : bytes_(bytes) {}
  size_t readAt(uint64_t offset, char* buffer, size_t size) override;

 private:
  std::string_view bytes_;
};

struct ConversionResult {
  pafwriter::PafFiles files;  // nameRecordOf is left empty
  IssueCounts issues;
  std::vector<std::string> notes;  // remarks in words: a guessed character set, a cut file
  int individuals = 0;
  int marriages = 0;
};

constexpr size_t kGedcomPieceSize = size_t{64} << 10;

// Corruption when the file is not a GEDCOM file at all, its message
// naming it by `sourceName` ("<sourceName> is not a GEDCOM file."). The
// file is read in pieces of `pieceSize` bytes; the result does not depend
// on their size.
StatusOr<ConversionResult> convertGedcom(GedcomInput& input, const std::string& sourceName,
                                         size_t pieceSize = kGedcomPieceSize);
// `bytes` is the whole file.
StatusOr<ConversionResult> convertGedcom(std::string_view bytes, const std::string& sourceName);

}  // namespace kelvor::gedcom
