#include "report/output_failure.h"

#include <sys/stat.h>

#include <cstdlib>

#include "paf/paf_files.h"
#include "platform/files.h"
#include "platform/replace_file.h"
#include "platform/screen.h"
#include "report/index_lines.h"
#include "run/run_files.h"

namespace kelvor {

namespace {

constexpr size_t kMessageRows = 4;

// Keeps the end of the name, where the file itself is named. With room for 260 characters, a name
// of 300 becomes three dots and its last 257.
std::string fitted(const std::string& name, size_t fixedLength) {
  const size_t room = kMessageRows * kScreenCols - fixedLength;
  if (name.size() <= room) return name;
  return "..." + name.substr(name.size() - (room - 3));
}

// Compares device and inode, so links and different spellings of a path count as the same file. A
// file that does not exist matches nothing.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The directory holding `path` (or, for a directory, itself) with every
// link resolved, ending in '/'; empty when it does not exist.
std::string resolvedDirectory(const std::string& path, bool isDirectory) {
  const std::string dir = isDirectory ? path : pathPart(path).directory;
  char* resolved = ::realpath(dir.empty() ? "." : dir.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string text = resolved;
  std::free(resolved);
  return text.back() == '/' ? text : text + "/";
}

// True when the file lies in the directory or below it.
bool insideDirectory(const std::string& file, const std::string& directory) {
  const std::string in = resolvedDirectory(file, false);
  const std::string root = resolvedDirectory(directory, true);
  return !in.empty() && !root.empty() && in.rfind(root, 0) == 0;
}

}  // namespace

Status printerFailure(const std::string& reason) {
  return Status::ioError("The printer could not be reached: " + reason + ".");
}

Status printerOpenFailure(const Status& opening) {
  const std::string& words = opening.message();
  // A capital first letter marks a finished sentence, which is passed on unchanged.
  if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z') return opening;
  return printerFailure(words);
}

Status fileWriteFailure(const std::string& name, const std::string& reason) {
  const std::string before = "The file ";
  const std::string after = " could not be written: " + reason + ".";
  return Status::ioError(before + fitted(name, before.size() + after.size()) + after);
}

bool isFileInUse(const ProgramState& state, const std::string& path) {
  if (state.dataDirectory.empty() || path.empty()) return false;
  // The file an output of that name would replace, whatever the spelling
  // of its path: compared by identity (device and inode), links followed.
  const StatusOr<std::string> target = replacementTarget(path);
  const std::string file = target ? target.value() : path;
  const std::string directory = runFilePath(state, "");
  for (const char* name : {kNameFileName, kIndividualFileName, kMarriageFileName}) {
    if (sameFile(file, findFileInDirectory(directory, name))) return true;
  }
  // A GEDCOM file's database lives in the cache, with the conversions of
  // other files and what tells whether they are still current.
  return sameFile(file, workFilePath(state, kSortedFileName)) ||
         sameFile(file, workFilePath(state, kIndexFileName)) ||
         (!state.gedcomPath.empty() && sameFile(file, state.gedcomPath)) ||
         insideDirectory(file, cacheDirectory());
}

}  // namespace kelvor
