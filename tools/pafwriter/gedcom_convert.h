// Converts a GEDCOM file, in memory, into a PAF 2.x database.
//
// Individuals become records in file order (RIN 1, 2, ...), families
// marriages (MRIN 1, 2, ...); records beyond 32767 are dropped. Names,
// titles and places become code page 437 texts of at most 17 bytes: given
// names split on blanks (three kept), the surname between slashes, the
// title from NPFX, NSFX (or the text after the surname) or TITL, the first
// present; places split on commas (four parts kept). Children keep their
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
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pafwriter/gedcom_issues.h"
#include "pafwriter/paf_writer.h"

namespace kelvor::gedcom {

struct ConversionResult {
  bool ok = false;
  std::string error;  // why not, in words, when !ok
  pafwriter::PafDatabase database;
  IssueCounts issues;
  std::vector<std::string> notes;  // remarks in words: a guessed character set, a cut file
  int individuals = 0;
  int marriages = 0;
};

// `bytes` is the whole file; `sourceName` names it in the message when it
// is not a GEDCOM file at all ("<sourceName> is not a GEDCOM file.").
ConversionResult convertGedcom(std::string_view bytes, const std::string& sourceName);

}  // namespace kelvor::gedcom
