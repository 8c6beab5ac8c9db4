// The tree as one flat file, for a cache: a header, then the vectors of
// the tree as they lie in memory, so that reading one back is a few reads
// and a check, not a parse.
//
// The header holds a magic, the version of the layout, the byte order, a
// stamp given by the writer (what the cache knows of the source file), the
// sizes of the vectors, the PAF header numbers of a tree read from PAF and
// a checksum of those numbers and everything after the header. Reading
// refuses a file whose stamp, layout or checksum differ or whose tree is
// not sound (tree_check.h): a damaged cache is detected, never used.
// Where the file lives and who may read it is the caller's affair.
#pragma once

#include <cstdint>
#include <string>

#include "platform/status.h"
#include "tree/tree.h"

namespace kelvor::tree {

// Writes the file under a temporary name beside `path`, then renames it
// over `path`, so that a reader sees the old file or the new one whole.
Status writeTreeFile(const Tree& tree, uint64_t stamp, const std::string& path);

// NotFound when there is no file; Corruption when it is damaged, of another
// layout, or written for another stamp.
StatusOr<Tree> readTreeFile(const std::string& path, uint64_t stamp);
// The same of a file the caller has opened (and checked who may write it);
// `path` names it in the reasons. The file is mapped, so it must not be cut
// while it is read (a signal would end the program): it is to be replaced
// by a rename, as writeTreeFile does, never rewritten in place.
StatusOr<Tree> readTreeFile(int fd, const std::string& path, uint64_t stamp);

}  // namespace kelvor::tree
