// The soundness of a tree: what every reader of it may rely on, checked
// after a tree comes from a file that may be damaged (a cache).
#pragma once

#include "platform/status.h"
#include "tree/tree.h"

namespace kelvor::tree {

// Ok when every index names a record (or is kNone where that is allowed),
// every text and link span lies inside its pool, every date's fields are
// in range and the texts are UTF-8; Corruption naming the first fault
// otherwise.
Status checkTree(const Tree& tree);

}  // namespace kelvor::tree
