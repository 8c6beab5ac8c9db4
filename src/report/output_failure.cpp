#include "report/output_failure.h"

#include <sys/stat.h>

#include "paf/paf_files.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "report/index_lines.h"
#include "run/run_files.h"

namespace kelvor {

namespace {

constexpr size_t kMessageRows = 4;

std::string fitted(const std::string& name, size_t fixedLength) {
  const size_t room = kMessageRows * kScreenCols - fixedLength;
  if (name.size() <= room) return name;
  return "..." + name.substr(name.size() - (room - 3));
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

Status printerFailure(const std::string& reason) {
  return Status::ioError("The printer could not be reached: " + reason + ".");
}

Status printerOpenFailure(const Status& opening) {
  const std::string& words = opening.message();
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
  const std::string directory = runFilePath(state, "");
  for (const char* name : {kNameFileName, kIndividualFileName, kMarriageFileName}) {
    if (sameFile(path, findFileInDirectory(directory, name))) return true;
  }
  return sameFile(path, workFilePath(state, kSortedFileName)) ||
         sameFile(path, workFilePath(state, kIndexFileName)) ||
         (!state.gedcomPath.empty() && sameFile(path, state.gedcomPath));
}

}  // namespace kelvor
