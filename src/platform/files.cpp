/*
 * Answers questions about paths and opens files through POSIX calls, reporting failure in the
 * return value instead of throwing an error of its own. The existence tests differ in the file
 * types they accept and in whether they follow a final symbolic link. homeDirectory is the base
 * for "~" and for the per-user directories when their variables give no absolute path.
 * guardStandardDescriptors has to run before other files are opened, since a closed low descriptor
 * goes to whichever open comes first.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace kelvor {

namespace {

// The size test keeps "/" whole. Just one slash goes: "a//" becomes "a/".
std::string withoutTrailingSlash(const std::string& path) {
  if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}

std::string userDirectory(const char* variable, const char* fallback) {
  const char* base = std::getenv(variable);
  std::string dir;
  // A relative or empty value counts as unset, so the result doesn't depend on the working
  // directory.
  if (base != nullptr && base[0] == '/') {
    dir = base;
  } else {
    dir = homeDirectory() + fallback;
  }
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir + "kelvor/";
}

}  // namespace

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  // ERANGE means the entry did not fit. From 16384 bytes the buffer doubles up to 1 MiB, where one
  // last try is made.
  while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (size_t{1} << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  // pw_dir points into the local buffer, so it must be copied into the returned string here.
  return found != nullptr && found->pw_dir != nullptr ? found->pw_dir : std::string();
}

void guardStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open gives the lowest free descriptor, which is normally fd itself because the loop goes
    // upwards.
    int opened = ::open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

std::string programPath() {
  std::vector<char> buffer(4096);
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  // readlink writes no terminating zero, so the length comes from n.
  return std::string(buffer.data(), static_cast<size_t>(n));
}

PathParts pathPart(const std::string& path) {
  size_t slash = path.find_last_of('/');
  PathParts parts;
  std::string name = path;
  if (slash != std::string::npos) {
    parts.directory = path.substr(0, slash + 1);
    name = path.substr(slash + 1);
  }
  // Only the last dot counts: "/a/b.tar.gz" gives "/a/" and "b.tar", while ".profile" gives an
  // empty baseName.
  size_t dot = name.find_last_of('.');
  parts.baseName = dot == std::string::npos ? name : name.substr(0, dot);
  return parts;
}

bool directoryExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (stat(withoutTrailingSlash(path).c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode);
}

bool fileExists(const std::string& path) {
  if (path.empty()) return false;
  std::string name = withoutTrailingSlash(path);
  if (name.empty() || name == "/") return false;
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return false;
  return !S_ISDIR(st.st_mode);
}

bool entryExists(const std::string& path) {
  // With the slash left on, lstat would follow a link to its target.
  const std::string name = withoutTrailingSlash(path);
  if (name.empty() || name == "/") return false;
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return false;
  return !S_ISDIR(st.st_mode);  // a link is never a directory here
}

bool regularFileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::FILE* openRegularFile(const std::string& path) {
  // O_NONBLOCK: the opening of a named pipe without a writer would wait.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Testing the open descriptor, not the path, means a file swapped in meanwhile cannot slip past.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // Set after close, which may change errno itself.
    errno = EINVAL;
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return file;
}

std::string findFileInDirectory(const std::string& directory, const std::string& name) {
  std::string exact = directory + name;
  if (fileExists(exact)) return exact;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return exact;
  std::string found;
  while (dirent* entry = readdir(dir)) {
    // Directories of a matching name are passed over. Among several matches, readdir's order
    // decides.
    if (strcasecmp(entry->d_name, name.c_str()) == 0 && fileExists(directory + entry->d_name)) {
      found = directory + entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found.empty() ? exact : found;
}

std::string configDirectory() { return userDirectory("XDG_CONFIG_HOME", "/.config"); }

std::string cacheDirectory() { return userDirectory("XDG_CACHE_HOME", "/.cache"); }

std::string expandHome(const std::string& path) {
  if (path != "~" && path.rfind("~/", 0) != 0) return path;
  const std::string home = homeDirectory();
  if (home.empty()) return path;
  // substr(1) keeps the slash: with home "/home/u", "~/a" gives "/home/u/a" and "~" gives
  // "/home/u/".
  return home + (path == "~" ? "/" : path.substr(1));
}

}  // namespace kelvor
