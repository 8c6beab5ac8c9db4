// Reads a PAF 2.x database (NAME2.DAT, INDIV2.DAT, MARR2.DAT) into the
// family tree (tree.h), through the program's own record readers, so that
// the tree holds what the runs read from the files today.
//
// RIN n is individual n - 1 and MRIN m family m - 1, for every record
// number up to the header's recordCount (at most 65535, all a link can
// name); a record past the end of a short file is one of zero bytes, as
// the readers read it. Every record keeps its fields as stored
// (Tree::pafIndividuals, Tree::pafFamilies) and every name link its text
// (Tree::pafNames, with its place in the name file's search tree), in
// UTF-8: code page 437 to UTF-8 is one to one for the
// bytes a name holds, and pafBytes gives the stored bytes back.
//
// The model's fields are read as the runs read the records:
//   - deleted: on the header's deleted chain, or marked "D"; a deleted
//     record has no name, no events and stands in no family;
//   - the name: given names 1-3 joined by a blank, the surname and the
//     title as the name file holds them ("_" between the words of a part
//     stays); the reference is the ID number without its blanks;
//   - an event for each date that decodes to a day, month or year, or
//     place with a part; the qualifier from the date's last two bits; the
//     place its non-empty parts joined by ", ", each without its blanks;
//   - died: a death or burial date that decodes to anything (the living
//     rule's reading);
//   - own families: the chain from the first marriage along the husband's
//     next marriage for sex "M", the wife's for "F", the first alone for
//     any other sex; children: the first child, then each child's next
//     sibling; the parents' family; husband and wife.
// Links outside 1..recordCount are not followed and are counted
// (UnknownLink), so is a name link the name file has no text for; a chain
// that comes back to a record it passed ends there (LinkLoop); each is
// named with its RIN or MRIN where a GEDCOM issue has its line. Deleted
// records are left out of every list, the chains go on through them.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"
#include "tree/tree.h"
#include "tree/tree_issues.h"

namespace kelvor::tree {

struct PafTree {
  Tree tree;
  TreeIssues issues;
};

// The database in `directory` (ending in '/'; the file names found without
// regard to case). NotFound or Corruption, as readPafHeader, when
// INDIV2.DAT or MARR2.DAT has no header; a missing NAME2.DAT gives empty
// texts, as the name file readers do.
StatusOr<PafTree> readPafTree(const std::string& directory);

// findNameRecord (paf/names.h) on the name file's records as the tree
// keeps them: the record number of a text whose capitals are those of the
// code page 437 `text`, or 0.
int32_t findPafName(const Tree& tree, std::string_view text);

// The code page 437 bytes of a text of a tree read from PAF: the inverse of
// utf8FromCp437 for texts without a zero byte (no name text has one).
// A character that is no glyph of the code page gives '?'.
std::string pafBytes(std::string_view utf8);

}  // namespace kelvor::tree
