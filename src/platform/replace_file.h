// An output file replaced whole or not at all. The bytes go to a new file
// of a private name in the directory of the file they are for, created
// exclusively and never through a link; commit() syncs it, gives it the
// permissions of the file it replaces, and renames it over that file in
// one step. Until then the old file is untouched; a failure, a destructor
// without commit() or a termination signal (terminal_session.h:
// addCleanup) removes the new file, so no temporary file is ever left.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/status.h"

namespace kelvor {

struct ReplaceRules {
  // False: anything already at the path (a dangling link too) fails the
  // commit with "file exists", however late it came.
  bool mayReplace = true;
  // True: a link at the path is followed to its target, which is replaced
  // (the link stays), as an output file named through a link is meant.
  // False: the link itself is replaced, as for a work file of the
  // program, which is never written through a link planted under its name.
  bool followLinks = true;
};

// The file a replacement of `path` writes, links of its last part followed
// (at most 40 of them): `path` itself when it is no link. A link that the
// kernel's protected-symlinks rule would not follow (in a directory that
// is sticky and writable by others, belonging to neither the directory's
// owner nor the user) fails with the reason in words.
StatusOr<std::string> replacementTarget(const std::string& path);

// True when output for `path` is written into what is there as it is: a
// device, a named pipe or a socket, or standard output named through
// /proc (/dev/stdout), never replaced by a new file.
bool writtenInPlace(const std::string& path);

class ReplacementFile {
 public:
  // Creates the new file beside the target of `path`. Failures carry the
  // reason in lower-case words ("permission denied").
  static StatusOr<std::unique_ptr<ReplacementFile>> create(const std::string& path,
                                                           ReplaceRules rules);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // The new file, open for writing.
  int fd() const { return fd_; }
  // Syncs and closes the new file, gives it the old file's permissions (a
  // new file's follow the umask) and renames it over the target, then syncs
  // the directory. On failure the new file is removed and the old one
  // stays as it was; the reason in lower-case words.
  Status commit();
  // Removes the new file; the old one stays as it was. Harmless twice.
  void discard();

 private:
  ReplacementFile() = default;

  std::string path_;      // as given
  std::string target_;    // replacementTarget(path_) when the file was made
  std::string name_;      // the target's last part
  std::string tempName_;  // the new file's name in the directory
  ReplaceRules rules_;
  int directoryFd_ = -1;
  int fd_ = -1;
  mode_t mode_ = 0;  // of the new file once committed
  uid_t owner_ = static_cast<uid_t>(-1);
  gid_t group_ = static_cast<gid_t>(-1);
  int cleanup_ = -1;  // the removal registered for a termination signal
  bool done_ = true;  // nothing to remove until the new file is made
};

// The text of errno in lower-case words ("no space left on device").
std::string errnoWords(int error);

// The steps of commit() after the bytes are written. A test makes one of
// them fail, once, with `error`, as a failing disk would; the steps run for
// real otherwise.
enum class CommitStep { None, Sync, Close, Rename };
void failCommitStepOnce(CommitStep step, int error);

}  // namespace kelvor
