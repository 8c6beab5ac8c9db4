// Advisory locks (flock) held on the inode of a data directory or of a
// file, so that nothing is left behind in the directory: the lock ends with
// the process that held it, however it ends.
//
// A full-screen run holds the data directory's lock exclusively while its
// work files stand in that directory, so that a second program working there
// cannot overwrite them. Every program that reads a database holds a shared
// lock on its NAME2.DAT, and a conversion that would replace the database
// takes that lock exclusively first, so a database in use is never changed
// under its user.
#pragma once

#include <string>

#include "platform/status.h"

namespace kelvor {

class FileLock {
 public:
  enum class Mode { Shared, Exclusive };

  FileLock() = default;
  ~FileLock() { release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;

  // Takes the lock without waiting. The path is opened without following a
  // final symbolic link when `followLinks` is false. After the lock is had,
  // the path must still name the inode that was locked (a file replaced by a
  // rename in between is opened again). Busy: another process holds a lock
  // that conflicts; NotFound: nothing of that name; IOError: the lock cannot
  // be had at all (a file system without locks, no permission), in words.
  Status acquire(const std::string& path, Mode mode, bool followLinks = true);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

class DirectoryLock {
 public:
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Locks the directory itself, exclusively. Busy: another process holds
  // it. Any other failure: it cannot be locked (a missing directory, a file
  // system without locks), the reason in words.
  Status acquire(const std::string& directory);
  void release() { lock_.release(); }
  bool held() const { return lock_.held(); }

 private:
  FileLock lock_;
};

}  // namespace kelvor
