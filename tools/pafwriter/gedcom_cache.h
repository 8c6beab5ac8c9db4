// GEDCOM files opened in the program are converted once into a PAF database
// in the per-user cache directory, and the conversion is reused for as long
// as the GEDCOM file is unchanged (same path, size and modification time).
#pragma once

#include <string>

namespace kelvor::gedcom {

// Returns the directory (ending in '/') that holds the database of the
// GEDCOM file, converting it first when needed; empty with the reason in
// `error` when it cannot. `cacheRoot` ends in '/' (cacheDirectory()).
std::string openGedcomCached(const std::string& gedcomPath, const std::string& cacheRoot,
                             std::string& error);

}  // namespace kelvor::gedcom
