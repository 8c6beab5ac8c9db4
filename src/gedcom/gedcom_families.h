// Who belongs to which family, taken from a GEDCOM file and repaired.
//
// The FAM records decide membership (HUSB, WIFE, CHIL); an individual's
// FAMS lines give the order of their own marriages and their FAMC lines
// choose between families that both claim them as a child. The result is
// sound whatever the file holds: every person is a child of at most one
// family and listed there once, no family has the same person twice as a
// spouse, and nobody is their own ancestor.
#pragma once

#include <cstdint>
#include <vector>

#include "gedcom/gedcom_issues.h"
#include "gedcom/gedcom_parser.h"

namespace kelvor::gedcom {

enum class LinkTag : uint8_t { Husband, Wife, Child, OwnFamily, ParentsFamily };

// A HUSB, WIFE, CHIL, FAMS or FAMC line: what it points to is the number
// of an identifier in the file's XrefTable (kNone when the value is not a
// pointer), looked up once the whole file is read.
struct LinkLine {
  int64_t line = 0;
  int32_t xref = XrefTable::kNone;
  LinkTag tag = LinkTag::Husband;
};

// The link lines of each record of one kind, in file order, and the line
// each record starts on.
class LinkLines {
 public:
  void startRecord(int64_t line);
  void add(const LinkLine& link) { lines_.push_back(link); }
  size_t records() const { return recordLines_.size(); }
  int64_t recordLine(size_t record) const { return recordLines_[record]; }
  const LinkLine* begin(size_t record) const { return lines_.data() + starts_[record]; }
  const LinkLine* end(size_t record) const {
    return lines_.data() + (record + 1 < starts_.size() ? starts_[record + 1] : lines_.size());
  }

 private:
  std::vector<LinkLine> lines_;
  std::vector<uint32_t> starts_;
  std::vector<int64_t> recordLines_;
};

struct FamilyLinks {
  // Per family: person indices (into the individuals), -1 = none.
  std::vector<int> husband;
  std::vector<int> wife;
  std::vector<std::vector<int>> children;  // in CHIL order
  // Per person: the families they are a spouse of, in FAMS order, then
  // those their FAMS lines leave out, in file order.
  std::vector<std::vector<int>> marriages;
};

// `sex` holds 'M', 'F' or another byte per individual.
FamilyLinks linkFamilies(const LinkLines& families, const LinkLines& individuals,
                         const XrefTable& xrefs, const std::vector<char>& sex, IssueCounts& issues);

}  // namespace kelvor::gedcom
