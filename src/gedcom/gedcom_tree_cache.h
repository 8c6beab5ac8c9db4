// A GEDCOM file's tree is read from the file once and kept in the per-user
// cache directory as one flat file (tree/tree_cache.h), read back while the
// GEDCOM file is unchanged: the same path, size, modification time and
// inode, which the file's stamp names.
//
// The cache's rules (platform/cache_root.h): the root and its "trees/" are directories of the
// user's own that only the user can write in, or the cache is not used.
// An entry is only read when it is a regular file of the user's own that
// nobody else can write, opened without following a link; one that is not,
// or whose layout, checksum or tree is damaged, is never used: the GEDCOM
// file is read again and the entry replaced. A new entry is written beside
// the old one and renamed over it, so a program reading the old one keeps
// it whole, and two programs writing at once leave one of the two whole;
// what a program ended while writing left beside the entry goes with the
// next write.
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"
#include "tree/tree.h"
#include "tree/tree_issues.h"

namespace kelvor::gedcom {

struct OpenedTree {
  tree::Tree tree;
  // Read from the GEDCOM file now, not from the cache: only then are there
  // issues and notes to tell, so the report is told once.
  bool parsed = false;
  tree::TreeIssues issues;
  std::vector<std::string> notes;
  // Why the tree read now could not be kept for later runs (the cache
  // directory is not the user's own, the disk is full); Ok otherwise.
  // The tree is whole either way.
  Status cacheProblem;
};

// The tree of the GEDCOM file, from the cache under `cacheRoot` (ending in
// '/', cacheDirectory()) when it holds the file as it is now, else read from
// the file and kept there. Fails only when the GEDCOM file cannot be read:
// "it cannot be read.", "it is not a regular file." or the reader's reason.
StatusOr<OpenedTree> openTreeCached(const std::string& gedcomPath, const std::string& cacheRoot);

}  // namespace kelvor::gedcom
