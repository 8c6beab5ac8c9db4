#include "selection/run_driver.h"

#include <unistd.h>

#include <string>

#include "recordarray/record_array.h"
#include "run/run_files.h"
#include "run/run_messages.h"
#include "selection/individual_scan.h"
#include "selection/marriage_scan.h"
#include "selection/marriage_walks.h"
#include "selection/sort_events.h"
#include "selection/walk_count.h"

namespace kelvor {

namespace {

// Returns false when the user chose no starting individual.
bool selectMarriageEvents(RunContext& context, RunState& run, const StartChooser& chooseStart) {
  FamilyScope scope = context.settings().familyScope;
  if (scope != FamilyScope::AncestorsOnly && scope != FamilyScope::DescendantsOnly) {
    selectAllMarriages(context, run);
    return true;
  }
  run.startRin = chooseStart(context, run);
  if (run.startRin == 0) return false;
  if (scope == FamilyScope::AncestorsOnly) {
    context.tell().stage(RunStage::FindingAncestors);
    walkAncestorMarriages(context, run, run.startRin);
  } else {
    context.tell().stage(RunStage::FindingDescendants);
    walkDescendantMarriages(context, run, run.startRin);
  }
  return true;
}

bool selectEvents(RunContext& context, RunState& run, const StartChooser& chooseStart) {
  if (context.settings().eventType == EventType::Marriages) {
    return selectMarriageEvents(context, run, chooseStart);
  }
  return selectIndividualEvents(context, run, chooseStart);
}

Status failRun(RunState& run, WorkFile& sorted, Status status) {
  run.array.reset();
  sorted.remove();
  closeRunFiles(run);
  return status;
}

// True when the program may create and delete files in the directory.
bool writableDirectory(const std::string& directory) {
  return ::access(directory.c_str(), W_OK | X_OK) == 0;
}

// Work files stand in the data directory under its lock, so that a second
// program there cannot overwrite them. A batch run keeps them in its own
// memory, where nothing else sees them: no directory is made for them
// (making and removing one costs a batch run more than its sort), and a
// failure names them under the temporary directory, where no file of
// another program is taken for them. A directory this program cannot write
// in (read-only media, another user's database) gets a private directory
// instead, which needs no lock. A directory that cannot be locked refuses
// the run: unlocked work files would be shared.
Status chooseWorkDirectory(RunContext& context, RunState& run) {
  ProgramState& state = context.state;
  const std::string& data = state.dataDirectory;
  if (state.privateWorkFiles) {
    state.workDirectory = temporaryRoot() + "kelvor-" + std::to_string(::getpid()) + "/";
    return Status::ok();
  }
  // A tree's runs have no database directory of their own to work in.
  if (state.tree || !writableDirectory(data)) {
    Status made = run.privateWork.create();
    if (made) state.workDirectory = run.privateWork.path();
    return made;
  }
  const Status locked = run.lock.acquire(data);
  if (locked) {
    state.workDirectory = data;
    return Status::ok();
  }
  if (locked.code() == Status::Code::Busy) return Status::busy(directoryBusyMessage(data));
  return Status::busy(directoryUnlockableMessage(data, locked.message()));
}

}  // namespace

StartChooser presetStart(int32_t rin) {
  return [rin](RunContext& context, RunState&) {
    return rin >= 1 && rin <= context.settings().indivHeader.recordCount ? rin : 0;
  };
}

Status selectAndSort(RunContext& context, RunState& run, const StartChooser& chooseStart) {
  // Without a directory the run's files would be looked for, and TEMP.FIL
  // created, in whatever directory the program was started from.
  if (context.state.dataDirectory.empty()) return Status::invalidArgument(kNoDatabaseMessage);
  Status status = chooseWorkDirectory(context, run);
  if (!status) return status;
  WorkFile sorted;
  status = openRunFiles(context, run);
  if (!status) return failRun(run, sorted, status);

  context.tell().stage(RunStage::SelectionBegins);
  run.christenings = context.settings().christenings;
  if (!selectEvents(context, run, chooseStart)) {
    closeRunFiles(run);
    return Status::cancelled(kNoStartMessage);
  }
  if (run.endedWithEsc) return failRun(run, sorted, Status::stopped(kEndedWithEscMessage));
  if (run.workFileFailed || !run.workFile.flush()) {
    return failRun(run, sorted, fileWriteFailed(run.workFile.path()));
  }
  if (run.eventCount < 1) {
    closeRunFiles(run);
    return Status::nothingFound(kNoEventsMessage);
  }

  status = writeSortedEvents(context, run, sorted);
  if (!status) return failRun(run, sorted, status);
  run.workFile.remove();
  run.workFile = std::move(sorted);
  return Status::ok();
}

}  // namespace kelvor
