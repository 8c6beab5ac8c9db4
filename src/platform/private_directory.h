// A directory of this process alone (mkdtemp, mode 0700) under $TMPDIR, or
// /tmp when it is not set, for work files that must not meet another
// program's: it and everything in it are removed when the object goes, and
// by the registered cleanups when the program is ended by a signal.
#pragma once

#include <string>

#include "platform/status.h"

namespace kelvor {

class PrivateDirectory {
 public:
  PrivateDirectory() = default;
  ~PrivateDirectory() { remove(); }
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;

  // Creates a new directory (removing the one made before); the reason in
  // words when it cannot.
  Status create();
  void remove();
  bool exists() const { return !path_.empty(); }
  // The directory, ending in '/'; empty before create().
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int cleanup_ = -1;
};

// The directory for temporary files: $TMPDIR when it names a directory
// (absolute), otherwise /tmp; ends in '/'.
std::string temporaryRoot();

}  // namespace kelvor
