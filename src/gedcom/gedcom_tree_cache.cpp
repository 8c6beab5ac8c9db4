#include "gedcom/gedcom_tree_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

#include "gedcom/gedcom_tree.h"
#include "platform/cache_root.h"
#include "tree/tree_cache.h"

namespace kelvor::gedcom {

namespace {

// Part of every stamp: a tree read by other rules is read again.
constexpr const char* kTreeRules = "tree rules 1\n";
constexpr const char* kTreeDirectory = "trees/";

// The file's state as one number (FNV-1a of its words), for the cache
// file's header.
uint64_t stampOf(const CacheSource& source) {
  const struct stat& st = source.status;
  const std::string words = std::string(kTreeRules) + source.path + "\n" +
                            std::to_string(static_cast<long long>(st.st_size)) + "\n" +
                            modificationTimeText(st) + "\n" +
                            std::to_string(static_cast<unsigned long long>(st.st_ino)) + " " +
                            std::to_string(static_cast<unsigned long long>(st.st_dev)) + "\n";
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : words) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// The cached tree, when the entry is the user's own file, nobody else's to
// change, and holds the tree of the file as it is now.
StatusOr<tree::Tree> readEntry(const std::string& entry, uint64_t stamp) {
  const int fd = ::open(entry.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Status::notFound(entry + " cannot be opened.");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ownedAndPrivate(st)) {
    ::close(fd);
    return Status::corruption(entry + " is not a file of your own that only you can write.");
  }
  StatusOr<tree::Tree> read = tree::readTreeFile(fd, entry, stamp);
  ::close(fd);
  return read;
}

// A half-written entry (tree_cache.h writes `entry.XXXXXX`, then renames
// it) is left behind only by a program that was ended meanwhile; one not
// written to for this long is such a one.
constexpr time_t kAbandonedSeconds = 600;

void removeAbandonedWrites(const std::string& directory, const std::string& entryFile) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return;
  const time_t now = ::time(nullptr);
  const std::string prefix = entryFile + ".";
  while (dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    if (name.size() != prefix.size() + 6 || name.rfind(prefix, 0) != 0) continue;
    struct stat st {};
    const std::string path = directory + name;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        now - st.st_mtim.tv_sec > kAbandonedSeconds) {
      ::unlink(path.c_str());
    }
  }
  ::closedir(dir);
}

// The root and its directory of trees, both private; empty with the
// reason when either is not.
StatusOr<std::string> treeDirectory(const std::string& cacheRoot) {
  std::string root = cacheRoot.empty() ? "./" : cacheRoot;
  if (root.back() != '/') root += '/';
  if (Status prepared = prepareCacheRoot(root); !prepared) return prepared;
  if (Status prepared = prepareCacheRoot(root + kTreeDirectory); !prepared) return prepared;
  return root + kTreeDirectory;
}

}  // namespace

StatusOr<OpenedTree> openTreeCached(const std::string& gedcomPath, const std::string& cacheRoot) {
  StatusOr<CacheSource> source = cacheSource(gedcomPath);
  if (!source) return source.status();
  // Taken before the file is read: a file changed while it is read gets a
  // stamp of its older state, which the next run finds changed.
  const uint64_t stamp = stampOf(source.value());
  StatusOr<std::string> directory = treeDirectory(cacheRoot);
  const std::string entryFile = cacheEntryName(source.value().path) + ".tree";
  std::string entry;
  if (directory) {
    entry = directory.value() + entryFile;
    StatusOr<tree::Tree> cached = readEntry(entry, stamp);
    if (cached) {
      OpenedTree opened;
      opened.tree = std::move(cached.value());
      return opened;
    }
  }
  StatusOr<GedcomTree> read = readGedcomTreeFile(source.value().path);
  if (!read) return read.status();
  OpenedTree opened;
  opened.parsed = true;
  opened.tree = std::move(read.value().tree);
  opened.issues = std::move(read.value().issues);
  opened.notes = std::move(read.value().notes);
  if (!directory) {
    opened.cacheProblem = directory.status();
    return opened;
  }
  opened.cacheProblem = tree::writeTreeFile(opened.tree, stamp, entry);
  removeAbandonedWrites(directory.value(), entryFile);
  return opened;
}

}  // namespace kelvor::gedcom
