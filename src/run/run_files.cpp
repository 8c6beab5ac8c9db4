/*
 * Sets up and tears down the files of a run. openRunFiles takes the counts from the headers, sizes
 * the flags, links both record files to a loaded tree or opens them on disk, and last creates the
 * work file that appendEntry fills. Its failure paths and endRun both go through closeRunFiles, so
 * the order of release is kept in one place.
 */
#include "run/run_files.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/screen.h"

namespace kelvor {

int32_t reachableRecordCount(int32_t recordCount) {
  // A header count of 70000 becomes 65535, and -3 becomes 0.
  return std::clamp<int32_t>(recordCount, 0, kMaxReachableRecord);
}

std::string runFilePath(const ProgramState& state, const std::string& name) {
  std::string directory = state.dataDirectory;
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory + name;
}

std::string workFilePath(const ProgramState& state, const std::string& name) {
  if (state.workDirectory.empty()) return runFilePath(state, name);
  std::string directory = state.workDirectory;
  if (directory.back() != '/') directory += '/';
  return directory + name;
}

namespace {

std::string directoryOf(const ProgramState& state) { return runFilePath(state, ""); }

constexpr size_t kMessageRows = 4;

Status fileFailed(const std::string& path, const char* verb) {
  const std::string before = "The file ";
  const std::string after = std::string(" could not be ") + verb + ".";
  // For "read" the fixed words take 9 + 19 characters, and the path gets what is left of the four
  // rows.
  const size_t room = kMessageRows * kScreenCols - before.size() - after.size();
  std::string shown = path;
  // The end of the path is kept, since the file name stands there; the three dots count against
  // the room.
  if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
  return Status::ioError(before + shown + after);
}

Status openPafFile(const ProgramState& state, PafFile& file, const char* name, int length) {
  if (file.open(directoryOf(state), name, length)) return Status::ok();
  return fileReadFailed(findFileInDirectory(directoryOf(state), name));
}

}  // namespace

Status fileReadFailed(const std::string& path) { return fileFailed(path, "read"); }
Status fileCreateFailed(const std::string& path) { return fileFailed(path, "created"); }
Status fileWriteFailed(const std::string& path) { return fileFailed(path, "written"); }

WorkFileStorage workFileStorage(const ProgramState& state) {
  return state.privateWorkFiles ? WorkFileStorage::InMemory : WorkFileStorage::OnDisk;
}

Status openRunFiles(RunContext& context, RunState& run) {
  const RunSettings& settings = context.settings();
  const PafFileHeader& scanned =
      settings.eventType == EventType::Marriages ? settings.marrHeader : settings.indivHeader;
  const ProgramState& state = context.state;
  // A tree's records are 32-bit, and all of them can be reached.
  const auto reachable = [&state](int32_t count) {
    return state.tree ? std::max(count, 0) : reachableRecordCount(count);
  };
  run.scannedCount = reachable(scanned.recordCount);
  run.deletedHead = scanned.firstDeletedRecord;
  run.indivCount = reachable(settings.indivHeader.recordCount);
  run.marrCount = reachable(settings.marrHeader.recordCount);
  // One flag more than records, so that a record number is its own index: 3 records give 4 flags.
  // The count is widened before 1 is added, so the largest int32_t cannot overflow.
  run.recordFlags.assign(static_cast<size_t>(run.scannedCount) + 1, 0);
  run.eventCount = 0;
  run.walkCount = 0;
  run.walkSteps = 0;
  run.startRin = 0;
  run.workFileFailed = false;
  run.endedWithEsc = false;
  run.keyboard = context.keyboard;

  Status status;
  if (state.tree) {
    // This shared hold keeps the tree alive for the raw pointer and the two links taken below.
    run.treeHeld = state.tree;
    run.tree = &state.tree->tree;
    run.indivFile.link(&state.tree->records, kIndividualRecordLength);
    run.marrFile.link(&state.tree->records, kMarriageRecordLength);
  } else {
    status = openPafFile(state, run.indivFile, kIndividualFileName, kIndividualRecordLength);
    // Tried only when the first file opened, so the Status still names the file that failed first.
    if (status) status = openPafFile(state, run.marrFile, kMarriageFileName, kMarriageRecordLength);
  }
  if (!status) {
    closeRunFiles(run);
    return status;
  }
  std::string unsorted = workFilePath(state, kUnsortedFileName);
  // Most runs find one event at most in each scanned record.
  if (!run.workFile.create(unsorted, workFileStorage(state), run.scannedCount)) {
    closeRunFiles(run);
    return fileCreateFailed(unsorted);
  }
  return Status::ok();
}

void appendEntry(RunState& run, const EventEntry& entry) {
  ++run.eventCount;
  // The count has already gone up, so the first entry is record 1, and a failed write still uses
  // up its number. The flag is only set here, so a later good write does not hide the failure.
  if (!run.workFile.write(run.eventCount, entry)) run.workFileFailed = true;
}

void openNames(const ProgramState& state, NameFile& names) {
  if (state.tree) {
    names.link(&state.tree->records);
  } else {
    names.open(directoryOf(state));
  }
}

void closeRunFiles(RunState& run) {
  // The lock goes last: until the work files are deleted, another program must not start on the
  // same names.
  run.tree = nullptr;
  run.treeHeld.reset();
  run.indivFile.close();
  run.marrFile.close();
  run.workFile.remove();
  run.privateWork.remove();
  run.lock.release();
}

void endRun(RunState& run) {
  run.array.reset();
  closeRunFiles(run);
}

}  // namespace kelvor
