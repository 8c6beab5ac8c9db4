// GEDCOM files opened in the program are converted once into a PAF database
// in the per-user cache directory, and the conversion is reused for as long
// as the GEDCOM file is unchanged (same path, size and modification time)
// and the converted files are as they were written (same sizes and times).
//
// The cache root is the user's own (mode 0700). Each GEDCOM file has an
// entry there, a symbolic link to the directory of its current conversion.
// A new conversion is written into a new directory of its own, and only
// then does the entry switch to it (a rename, so at once), so a database
// that a program is reading is never changed under it. Old conversions are
// removed once no program holds them (see platform/directory_lock.h).
#pragma once

#include <string>
#include <vector>

#include "platform/directory_lock.h"
#include "platform/status.h"

namespace kelvor::gedcom {

// Returns the directory (ending in '/') that holds the database of the
// GEDCOM file, converting it first when needed; the reason in words when it
// cannot. `cacheRoot` ends in '/' (cacheDirectory()); it is created with
// mode 0700 when missing, and refused when it is not the user's own or
// others may write in it. The returned database is held (a shared lock on
// its NAME2.DAT) by `hold` when one is given, from before it is returned,
// so that no other program's conversion removes it first. A conversion
// fills `losses` (when given) with what it cut or dropped, one sentence
// each; a reused one leaves it empty, so the losses are told once.
StatusOr<std::string> openGedcomCached(const std::string& gedcomPath, const std::string& cacheRoot,
                                       FileLock* hold = nullptr,
                                       std::vector<std::string>* losses = nullptr);

}  // namespace kelvor::gedcom
