/*
 * Makes a uniquely named work directory under the temporary root and deletes it with its contents,
 * through remove() or a cleanup registered for it; an empty path_ means none is held.
 */
#include "platform/private_directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/terminal_session.h"

namespace kelvor {

std::string temporaryRoot() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string root = tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
  struct stat st {};
  if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) root = "/tmp";
  if (root.back() != '/') root += '/';
  return root;
}

Status PrivateDirectory::create() {
  remove();
  std::string pattern = temporaryRoot() + "kelvor-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    return Status::ioError("No directory for the work files could be made in " + temporaryRoot() +
                           ": " + std::strerror(errno) + ".");
  }
  path_ = std::string(name.data()) + "/";
  // Captured by value, so the cleanup depends neither on this object nor on later changes to
  // path_.
  const std::string made = path_;
  cleanup_ = addCleanup([made] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  return Status::ok();
}

void PrivateDirectory::remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  removeCleanup(cleanup_);
  cleanup_ = -1;
  path_.clear();
}

}  // namespace kelvor
