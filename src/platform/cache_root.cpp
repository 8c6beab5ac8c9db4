/*
 * Prepares the cache directory and derives the texts that identify a source file in it.
 * prepareCacheRoot makes the path step by step, then judges the final directory through
 * ownedAndPrivate. cacheSource supplies the resolved path and status, the kinds of input that
 * cacheEntryName and modificationTimeText turn into text.
 */
#include "platform/cache_root.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace kelvor {

namespace {

namespace fs = std::filesystem;

// FNV-1a.
std::string pathHash(const std::string& path) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : path) {
    hash ^= c;
    // The unsigned product wraps modulo 2^64, as the hash requires.
    hash *= 1099511628211ull;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string plainName(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  for (char& c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '-' || c == '_';
    // Replaces byte by byte, so "My file.paf" becomes "My_file.paf" and a two-byte UTF-8 letter
    // becomes two underscores.
    if (!plain) c = '_';
  }
  return name.substr(0, 64);
}

}  // namespace

bool ownedAndPrivate(const struct stat& st) {
  return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A root that cannot be made is told with the reason of the first mkdir
// that failed (a read-only file system, say), not with what the later ones
// and the check then meet (no such directory).
Status prepareCacheRoot(const std::string& root) {
  std::string path;
  int firstFailure = 0;
  for (const fs::path& part : fs::path(root)) {
    // A trailing slash yields an empty part; appending it would make lstat follow a symbolic link
    // at the root.
    if (part.empty()) continue;
    path = (fs::path(path) / part).string();
    // A failure does not end the loop, since the directory may exist all the same; the check after
    // it decides.
    if (::mkdir(path.c_str(), 0700) == 0) {
      ::chmod(path.c_str(), 0700);
    } else if (errno != EEXIST && firstFailure == 0) {
      firstFailure = errno;
    }
  }
  struct stat st {};
  // lstat does not follow a link, so a root that is itself a symbolic link is refused below.
  if (::lstat(path.c_str(), &st) != 0) {
    const int reason = firstFailure != 0 ? firstFailure : errno;
    return Status::ioError("the cache directory " + root +
                           " cannot be made: " + std::strerror(reason) + ".");
  }
  if (!S_ISDIR(st.st_mode) || !ownedAndPrivate(st)) {
    return Status::invalidArgument(
        "the cache directory " + root +
        " is not used, because it is not a directory of your own that only you can write in.");
  }
  return Status::ok();
}

std::string cacheEntryName(const std::string& absolutePath) {
  return plainName(absolutePath) + "-" + pathHash(absolutePath);
}

std::string modificationTimeText(const struct stat& st) {
  return std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + "." +
         std::to_string(static_cast<long long>(st.st_mtim.tv_nsec));
}

StatusOr<CacheSource> cacheSource(const std::string& path) {
  CacheSource source;
  std::error_code ec;
  // Resolves links and relative parts, so different routes to one file give one path.
  source.path = fs::canonical(path, ec).string();
  if (ec || ::stat(source.path.c_str(), &source.status) != 0) {
    return Status::ioError("it cannot be read.");
  }
  if (!S_ISREG(source.status.st_mode)) return Status::invalidArgument("it is not a regular file.");
  return source;
}

}  // namespace kelvor
