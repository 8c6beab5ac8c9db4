// The rules every cache of the program keeps in the per-user cache
// directory (cacheDirectory()): the root is the user's own and nobody else
// may write in it, nothing in it is trusted that the user does not own
// alone, and each source file has an entry of its own, named after it.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/status.h"

namespace kelvor {

// Only what the user alone owns and may change is trusted: another user's
// file or directory, or one that others may write in, could hold anything.
bool ownedAndPrivate(const struct stat& st);

// Creates the root and any missing parent with mode 0700 (whatever the
// umask), then checks that it is a directory of the user's own that nobody
// else may write in; the reason in words when it is not.
Status prepareCacheRoot(const std::string& root);

// The name of a source file's entry: its file name with everything but
// letters, digits, '.', '-' and '_' replaced, then a hash of the whole
// path, so that two files of one name in different folders have entries
// of their own.
std::string cacheEntryName(const std::string& absolutePath);

// The modification time as text, to the nanosecond.
std::string modificationTimeText(const struct stat& st);

// The file a cache entry is made from: its canonical path and what stat
// says of it. "it cannot be read." or "it is not a regular file." (the
// words that follow the file's name) when it is none.
struct CacheSource {
  std::string path;
  struct stat status {};
};
StatusOr<CacheSource> cacheSource(const std::string& path);

}  // namespace kelvor
