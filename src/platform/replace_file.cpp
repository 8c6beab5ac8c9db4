#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

#include "platform/terminal_session.h"

namespace kelvor {

namespace {

// As the kernel's own limit on links followed in one path.
constexpr int kMostLinks = 40;
// Room for the dot, the separator and the random part within the 255
// bytes of a name.
constexpr size_t kMostNameKept = 200;

CommitStep g_failingStep = CommitStep::None;
int g_failingError = 0;

// Runs the step, or fails it as a test asked (a close is made all the
// same, so that no descriptor is lost).
template <typename Step>
bool stepDone(CommitStep step, Step&& run) {
  if (g_failingStep != step) return run();
  g_failingStep = CommitStep::None;
  if (step == CommitStep::Close) run();
  errno = g_failingError;
  return false;
}

Status failure(int error) { return Status::ioError(errnoWords(error != 0 ? error : EIO)); }

// Up to and including the last '/'; empty for a name in the working
// directory.
std::string directoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) { return path.substr(directoryOf(path).size()); }

std::string readLink(const std::string& path) {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (n < 0 || static_cast<size_t>(n) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<size_t>(n));
}

// The kernel's protected-symlinks rule: in a sticky directory that others
// may write in (/tmp), only a link of the user's own or of the directory's
// owner is followed, so that nobody can plant one there that leads the
// user's output onto a file of the user's.
bool mayFollow(const std::string& linkPath, const struct stat& link) {
  const std::string dir = directoryOf(linkPath);
  struct stat st {};
  if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return false;
  const bool shared = (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == st.st_uid || link.st_uid == ::geteuid();
}

// The hops from `path` through its links, `path` first; fails as
// replacementTarget does.
StatusOr<std::vector<std::string>> linkChain(const std::string& path) {
  std::vector<std::string> chain{path};
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    const std::string& current = chain.back();
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return chain;
    if (!mayFollow(current, st)) {
      return Status::ioError("it is another user's link in a directory shared with others");
    }
    const std::string to = readLink(current);
    if (to.empty()) return failure(errno);
    chain.push_back(to[0] == '/' ? to : directoryOf(current) + to);
  }
  return failure(ELOOP);
}

mode_t currentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

std::string randomPart() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[10] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const unsigned long seed =
        static_cast<unsigned long>(::getpid()) ^ static_cast<unsigned long>(::time(nullptr));
    for (size_t i = 0; i < sizeof bytes; ++i)
      bytes[i] =
          static_cast<unsigned char>(seed >> (i % 8 * 8)) ^ static_cast<unsigned char>(i * 37);
  }
  std::string part;
  for (unsigned char b : bytes) part += kLetters[b % (sizeof kLetters - 1)];
  return part;
}

// Renames without replacing: a file that appeared at the name since it was
// found free stays, and the rename fails with EEXIST.
bool renameNoReplace(int dir, const char* from, const char* to) {
  if (::renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link fails on any name taken.
  if (::linkat(dir, from, dir, to, 0) != 0) return false;
  ::unlinkat(dir, from, 0);
  return true;
}

}  // namespace

std::string errnoWords(int error) {
  std::string text = std::strerror(error);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' &&
      (text.size() < 2 || !(text[1] >= 'A' && text[1] <= 'Z'))) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

void failCommitStepOnce(CommitStep step, int error) {
  g_failingStep = step;
  g_failingError = error;
}

StatusOr<std::string> replacementTarget(const std::string& path) {
  StatusOr<std::vector<std::string>> chain = linkChain(path);
  if (!chain) return chain.status();
  return chain.value().back();
}

bool writtenInPlace(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return !S_ISDIR(st.st_mode);
  StatusOr<std::vector<std::string>> chain = linkChain(path);
  if (!chain) return false;
  for (const std::string& hop : chain.value()) {
    if (hop.rfind("/proc/", 0) == 0) return true;
  }
  return false;
}

StatusOr<std::unique_ptr<ReplacementFile>> ReplacementFile::create(const std::string& path,
                                                                   ReplaceRules rules) {
  if (path.empty()) return failure(ENOENT);
  std::unique_ptr<ReplacementFile> file(new ReplacementFile());
  file->path_ = path;
  file->rules_ = rules;
  // Without leave to replace, whatever is at the path itself counts, a link
  // too: there is nothing to follow.
  if (!rules.mayReplace) file->rules_.followLinks = false;
  if (file->rules_.followLinks) {
    StatusOr<std::string> target = replacementTarget(path);
    if (!target) return target.status();
    file->target_ = target.value();
  } else {
    file->target_ = path;
  }
  file->name_ = nameOf(file->target_);
  if (file->name_.empty() || file->name_ == "." || file->name_ == "..") return failure(EISDIR);
  const std::string dir = directoryOf(file->target_);
  const char* dirName = dir.empty() ? "." : dir.c_str();
  file->directoryFd_ = ::open(dirName, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that may be written in but not read is still one to write
  // in; only its sync is left out.
  if (file->directoryFd_ < 0 && errno == EACCES) {
    file->directoryFd_ = ::open(dirName, O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (file->directoryFd_ < 0) return failure(errno);

  struct stat old {};
  if (::fstatat(file->directoryFd_, file->name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(old.st_mode)) return failure(EISDIR);
    if (!rules.mayReplace) return failure(EEXIST);
    if (S_ISREG(old.st_mode)) {
      // A file the user may not write stays as it is, as it would when
      // written in place.
      if (::faccessat(file->directoryFd_, file->name_.c_str(), W_OK, AT_EACCESS) != 0) {
        return failure(errno);
      }
      file->mode_ = old.st_mode & 0777;
      file->owner_ = old.st_uid;
      file->group_ = old.st_gid;
    }
  } else if (errno != ENOENT) {
    return failure(errno);
  }
  if (file->owner_ == static_cast<uid_t>(-1)) file->mode_ = 0666 & ~currentUmask();

  const std::string stem = "." + file->name_.substr(0, kMostNameKept) + ".";
  for (int attempt = 0; attempt < 100 && file->fd_ < 0; ++attempt) {
    file->tempName_ = stem + randomPart();
    file->fd_ = ::openat(file->directoryFd_, file->tempName_.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (file->fd_ < 0 && errno != EEXIST) break;
  }
  if (file->fd_ < 0) return failure(errno);
  file->done_ = false;
  const std::string made = (dir.empty() ? std::string("./") : dir) + file->tempName_;
  file->cleanup_ = addCleanup([made] { ::unlink(made.c_str()); });
  return file;
}

ReplacementFile::~ReplacementFile() {
  discard();
  if (directoryFd_ >= 0) ::close(directoryFd_);
}

void ReplacementFile::discard() {
  if (done_) return;
  done_ = true;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlinkat(directoryFd_, tempName_.c_str(), 0);
  removeCleanup(cleanup_);
}

Status ReplacementFile::commit() {
  if (done_) return failure(EBADF);
  // The owner first: a change of owner clears the permission bits it
  // guards.
  if (owner_ != static_cast<uid_t>(-1) && (owner_ != ::geteuid() || group_ != ::getegid())) {
    if (::fchown(fd_, owner_, group_) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), group_);
  }
  errno = 0;
  if (!stepDone(CommitStep::Sync, [&] { return ::fchmod(fd_, mode_) == 0 && ::fsync(fd_) == 0; })) {
    const int error = errno;
    discard();
    return failure(error);
  }
  errno = 0;
  const int fd = fd_;
  fd_ = -1;
  if (!stepDone(CommitStep::Close, [&] { return ::close(fd) == 0; })) {
    const int error = errno;
    discard();
    return failure(error);
  }
  if (rules_.followLinks) {
    // The link is followed again now: one changed meanwhile would have the
    // new file land where the user never named.
    StatusOr<std::string> target = replacementTarget(path_);
    if (!target || target.value() != target_) {
      discard();
      return target ? Status::ioError("its link was changed while it was written")
                    : target.status();
    }
  }
  const char* from = tempName_.c_str();
  const char* to = name_.c_str();
  errno = 0;
  if (!stepDone(CommitStep::Rename, [&] {
        return rules_.mayReplace ? ::renameat(directoryFd_, from, directoryFd_, to) == 0
                                 : renameNoReplace(directoryFd_, from, to);
      })) {
    const int error = errno;
    discard();
    return failure(error);
  }
  done_ = true;
  removeCleanup(cleanup_);
  // The rename itself made lasting; a directory that cannot be synced (one
  // opened only as a path) still holds the file.
  ::fsync(directoryFd_);
  return Status::ok();
}

}  // namespace kelvor
