// What reading a file into the tree left out or repaired, in words: the
// conversion report of a tree, worded as the report of a conversion into
// PAF is (gedcom/gedcom_issues.h). It is told once, after the file is
// read, not when the tree comes from the cache.
#pragma once

#include <string>
#include <vector>

#include "tree/tree_issues.h"

namespace kelvor::tree {

// A sentence for each kind that happened, losses under "Cut or dropped:"
// (or "Nothing had to be cut or dropped."), then the notes of the reading
// and the repairs under "Repaired or guessed:". With `details`, then
// "Details:" and each named issue as "  line N: what", by line, the
// impossible and unreadable dates among them.
std::vector<std::string> treeReportLines(const TreeIssues& issues,
                                         const std::vector<std::string>& notes, bool details);

}  // namespace kelvor::tree
