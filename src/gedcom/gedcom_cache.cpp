#include "gedcom/gedcom_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gedcom/gedcom_import.h"
#include "paf/paf_files.h"
#include "platform/cache_root.h"
#include "platform/directory_lock.h"
#include "platform/files.h"

namespace kelvor::gedcom {

namespace {

namespace fs = std::filesystem;

constexpr const char* kStampName = "SOURCE.TXT";
constexpr const char* kPafFiles[] = {kNameFileName, kIndividualFileName, kMarriageFileName};
// The first line of a stamp: a conversion made by other rules (before a
// BAPM filled the christening date, or while days no calendar has were
// written) is made again.
constexpr const char* kConversionRules = "rules 3\n";
// A stamp is a few lines; anything longer is not one.
constexpr size_t kMaxStamp = 16384;
// An entry switched by other programs this often while it is read is taken
// as it is found the last time.
constexpr int kMostAttempts = 4;

// What identifies one state of the GEDCOM file and of the files converted
// from it: a cut or emptied database file no longer matches.
std::string stampOf(const std::string& gedcomPath, const struct stat& gedcom,
                    const std::string& directory) {
  std::string stamp = std::string(kConversionRules) + gedcomPath + "\n" +
                      std::to_string(static_cast<long long>(gedcom.st_size)) + "\n" +
                      modificationTimeText(gedcom) + "\n";
  for (const char* name : kPafFiles) {
    struct stat st {};
    if (::lstat((directory + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    stamp += std::string(name) + " " + std::to_string(static_cast<long long>(st.st_size)) + " " +
             modificationTimeText(st) + "\n";
  }
  return stamp;
}

std::string readStamp(const std::string& directory) {
  int fd = ::open((directory + kStampName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ownedAndPrivate(st)) {
    char buffer[4096];
    ssize_t n;
    while (text.size() < kMaxStamp && (n = ::read(fd, buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return text;
}

bool writeStamp(const std::string& directory, const std::string& stamp) {
  int fd = ::open((directory + kStampName).c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, stamp.data(), stamp.size()) == static_cast<ssize_t>(stamp.size());
  return ::close(fd) == 0 && ok;
}

// The directory (ending in '/') that the entry points to, when the entry is
// a link of the user's own to a private directory beside it; empty
// otherwise (no entry yet, or one that is not to be trusted).
std::string currentVersion(const std::string& root, const std::string& entryName) {
  const std::string entry = root + entryName;
  struct stat link {};
  if (::lstat(entry.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid != ::geteuid()) {
    return {};
  }
  char target[256];
  ssize_t n = ::readlink(entry.c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  const std::string name(target, static_cast<size_t>(n));
  if (name.find('/') != std::string::npos || name.rfind(entryName + ".", 0) != 0) return {};
  struct stat st {};
  if (::lstat((root + name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !ownedAndPrivate(st)) {
    return {};
  }
  return root + name + "/";
}

// Points the entry at `versionName` at once: a new link under a name of
// its own, renamed over the entry. An entry that is a directory (the
// layout of earlier versions) is moved aside first, to go with the old
// conversions.
bool switchEntry(const std::string& root, const std::string& entryName,
                 const std::string& versionName) {
  const std::string entry = root + entryName;
  struct stat st {};
  if (::lstat(entry.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    const std::string aside = entry + ".old-" + std::to_string(::getpid());
    if (std::rename(entry.c_str(), aside.c_str()) != 0) return false;
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".link-%d-%d", static_cast<int>(::getpid()), attempt);
    const std::string link = entry + suffix;
    if (::symlink(versionName.c_str(), link.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (std::rename(link.c_str(), entry.c_str()) == 0) return true;
    ::unlink(link.c_str());
    return false;
  }
  return false;
}

// Removes the conversions of the entry other than `keep` that no program
// holds: one being written holds its directory's lock, one being read holds
// its NAME2.DAT's.
void removeUnusedVersions(const std::string& root, const std::string& entryName,
                          const std::string& keep) {
  DIR* dir = ::opendir(root.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> candidates;
  while (dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    if (name.rfind(entryName + ".", 0) == 0 && root + name + "/" != keep) {
      candidates.push_back(name);
    }
  }
  ::closedir(dir);
  for (const std::string& name : candidates) {
    const std::string path = root + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
      continue;
    }
    FileLock building;
    if (!building.acquire(path, FileLock::Mode::Exclusive, false)) continue;
    FileLock reading;
    Status held = reading.acquire(path + "/" + kNameFileName, FileLock::Mode::Exclusive, false);
    if (!held && held.code() != Status::Code::NotFound) continue;
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
}

// The reason a conversion cannot be kept in the cache root, from errno.
Status unwritableRoot(const std::string& root) {
  return Status::ioError("the cache directory " + root +
                         " cannot be written: " + std::strerror(errno) + ".");
}

// Converts into a new directory of its own and switches the entry to it.
StatusOr<std::string> convertInto(const std::string& absolute, const struct stat& gedcom,
                                  const std::string& root, const std::string& entryName,
                                  FileLock& hold, std::vector<std::string>* losses) {
  std::string pattern = root + entryName + ".XXXXXX";
  std::vector<char> made(pattern.begin(), pattern.end());
  made.push_back('\0');
  if (::mkdtemp(made.data()) == nullptr) return unwritableRoot(root);
  const std::string version = std::string(made.data()) + "/";
  const std::string versionName = fs::path(made.data()).filename().string();
  auto discard = [&version] {
    std::error_code ignored;
    fs::remove_all(version, ignored);
  };
  // Held while the files are written, so that no other program takes the
  // directory for an unused one.
  FileLock building;
  (void)building.acquire(version, FileLock::Mode::Exclusive, false);
  ImportReport report = importGedcom(absolute, version, ImportOptions{false, true});
  if (!report.ok()) {
    discard();
    return report.status();
  }
  const std::string stamp = stampOf(absolute, gedcom, version);
  if (stamp.empty() || !writeStamp(version, stamp) || !switchEntry(root, entryName, versionName)) {
    discard();
    return unwritableRoot(root);
  }
  (void)hold.acquire(version + kNameFileName, FileLock::Mode::Shared, false);
  building.release();
  removeUnusedVersions(root, entryName, version);
  if (losses != nullptr) *losses = report.issues.describe(true);
  return version;
}

}  // namespace

StatusOr<std::string> openGedcomCached(const std::string& gedcomPath, const std::string& cacheRoot,
                                       FileLock* hold, std::vector<std::string>* losses) {
  if (losses != nullptr) losses->clear();
  StatusOr<CacheSource> source = cacheSource(gedcomPath);
  if (!source) return source.status();
  const std::string& absolute = source.value().path;
  const struct stat& st = source.value().status;
  std::string root = cacheRoot.empty() ? "./" : cacheRoot;
  if (root.back() != '/') root += '/';
  Status prepared = prepareCacheRoot(root);
  if (!prepared) return prepared;
  const std::string entryName = cacheEntryName(absolute);
  FileLock ownHold;
  FileLock& held = hold != nullptr ? *hold : ownHold;
  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    const std::string version = currentVersion(root, entryName);
    if (version.empty()) break;
    // Held before it is looked at, so that it cannot be removed meanwhile;
    // one that is going (or gone) sends us back to the entry.
    Status status = held.acquire(version + kNameFileName, FileLock::Mode::Shared, false);
    if (status.code() == Status::Code::Busy || status.code() == Status::Code::NotFound) continue;
    if (!status) break;
    const std::string stamp = readStamp(version);
    if (stamp.empty()) break;
    if (stamp == stampOf(absolute, st, version)) return version;
    held.release();
    // Another program may have switched the entry since it was read.
    if (currentVersion(root, entryName) == version) break;
  }
  held.release();
  return convertInto(absolute, st, root, entryName, held, losses);
}

}  // namespace kelvor::gedcom
