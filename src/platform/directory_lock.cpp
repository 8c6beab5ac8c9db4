/*
 * Takes and gives up flock locks without waiting. FileLock::acquire opens the path, locks the
 * descriptor and then checks that the path still leads to the same inode, starting again if it
 * does not. The open descriptor is the lock: fd_ is -1 when none is held, and moving a FileLock
 * hands it over. DirectoryLock applies the same steps to a directory.
 */
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kelvor {

namespace {

// A file replaced between its opening and its lock is opened again; a file
// replaced this often in a row is taken as busy.
constexpr int kMostReopenings = 8;

// With a slash at the end, the system would follow a final symbolic link in spite of O_NOFOLLOW.
// The root "/" stays as it is.
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Status FileLock::acquire(const std::string& path, Mode mode, bool followLinks) {
  // A lock already held is given up first, so after a failure this object holds none.
  release();
  const std::string name = withoutTrailingSlash(path);
  // O_CLOEXEC keeps the descriptor out of programs started later, which would otherwise keep the
  // lock alive. O_NONBLOCK keeps the opening of a named pipe from waiting.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
  const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  for (int attempt = 0; attempt < kMostReopenings; ++attempt) {
    int fd = ::open(name.c_str(), flags);
    if (fd < 0) {
      // Kept at once, because later calls may change errno.
      const int error = errno;
      if (error == ENOENT) return Status::notFound(name + " does not exist.");
      return Status::ioError(name + " cannot be locked: " + std::strerror(error) + ".");
    }
    if (::flock(fd, operation) != 0) {
      const int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) return Status::busy(name + " is in use by another program.");
      return Status::ioError(name + " cannot be locked: " + std::strerror(error) + ".");
    }
    struct stat locked {};
    struct stat named {};
    const bool same =
        ::fstat(fd, &locked) == 0 &&
        (followLinks ? ::stat(name.c_str(), &named) : ::lstat(name.c_str(), &named)) == 0 &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
    if (same) {
      fd_ = fd;
      return Status::ok();
    }
    ::close(fd);
  }
  return Status::busy(name + " is being replaced by another program.");
}

void FileLock::release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the last descriptor of the file ends its lock
    fd_ = -1;
  }
}

Status DirectoryLock::acquire(const std::string& directory) {
  return lock_.acquire(directory, FileLock::Mode::Exclusive);
}

}  // namespace kelvor
