// An advisory lock on a data directory, held for the length of a run, so
// that a second program working in the same directory cannot overwrite the
// first one's work files. The lock file stays in the directory (removing it
// would let two later runs lock two different files).
#pragma once

#include <string>

namespace kelvor {

inline constexpr const char* kLockFileName = "KELVOR.LCK";

class DirectoryLock {
 public:
  enum class Result { Locked, Busy, Failed };

  DirectoryLock() = default;
  ~DirectoryLock() { release(); }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Busy: another process holds the lock. Failed: the lock file could not
  // be created (a read-only or missing directory).
  Result acquire(const std::string& directory);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace kelvor
