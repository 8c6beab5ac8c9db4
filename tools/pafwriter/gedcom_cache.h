// GEDCOM files opened in the program are converted once into a PAF database
// in the per-user cache directory, and the conversion is reused for as long
// as the GEDCOM file is unchanged (same path, size and modification time).
#pragma once

#include <string>
#include <vector>

namespace kelvor::gedcom {

// Returns the directory (ending in '/') that holds the database of the
// GEDCOM file, converting it first when needed; empty with the reason in
// `error` when it cannot. `cacheRoot` ends in '/' (cacheDirectory()). A
// conversion fills `losses` with what it cut or dropped, one sentence each;
// a reused one leaves it empty, so the losses are told once.
std::string openGedcomCached(const std::string& gedcomPath, const std::string& cacheRoot,
                             std::string& error, std::vector<std::string>& losses);

}  // namespace kelvor::gedcom
