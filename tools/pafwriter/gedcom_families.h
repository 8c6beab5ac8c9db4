// Who belongs to which family, taken from a GEDCOM file and repaired.
//
// The FAM records decide membership (HUSB, WIFE, CHIL); an individual's
// FAMS lines give the order of their own marriages and their FAMC lines
// choose between families that both claim them as a child. The result is
// sound whatever the file holds: every person is a child of at most one
// family and listed there once, no family has the same person twice as a
// spouse, and nobody is their own ancestor.
#pragma once

#include <vector>

#include "pafwriter/gedcom_issues.h"
#include "pafwriter/gedcom_parser.h"

namespace kelvor::gedcom {

struct FamilyLinks {
  // Per family: person indices (into the document's individuals), -1 = none.
  std::vector<int> husband;
  std::vector<int> wife;
  std::vector<std::vector<int>> children;  // in CHIL order
  // Per person: the families they are a spouse of, in FAMS order, then
  // those their FAMS lines leave out, in file order.
  std::vector<std::vector<int>> marriages;
};

// `sex` holds 'M', 'F' or another byte per individual.
FamilyLinks linkFamilies(const GedcomDocument& doc, const std::vector<char>& sex,
                         IssueCounts& issues);

}  // namespace kelvor::gedcom
