#include "selection/run_driver.h"

#include "core/screen_frame.h"
#include "recordarray/record_array.h"
#include "run/run_files.h"
#include "run/run_messages.h"
#include "selection/individual_scan.h"
#include "selection/marriage_scan.h"
#include "selection/marriage_walks.h"
#include "selection/sort_events.h"
#include "selection/walk_screen.h"

namespace kelvor {

namespace {

void prepareScanScreen(Context& context) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().normalColors);
  screen.clear();
  drawBanner(context);
  screen.moveCursor(15, 10);
}

// Returns false when the user chose no starting individual.
bool selectMarriageEvents(Context& context, RunState& run, const StartChooser& chooseStart) {
  FamilyScope scope = context.settings().familyScope;
  if (scope != FamilyScope::AncestorsOnly && scope != FamilyScope::DescendantsOnly) {
    selectAllMarriages(context, run);
    return true;
  }
  run.startRin = chooseStart(context, run);
  if (run.startRin == 0) return false;
  if (scope == FamilyScope::AncestorsOnly) {
    prepareWalkScreen(context, kFindingAncestors);
    walkAncestorMarriages(context, run, run.startRin);
  } else {
    prepareWalkScreen(context, kFindingDescendants);
    walkDescendantMarriages(context, run, run.startRin);
  }
  return true;
}

bool selectEvents(Context& context, RunState& run, const StartChooser& chooseStart) {
  if (context.settings().eventType == EventType::Marriages) {
    return selectMarriageEvents(context, run, chooseStart);
  }
  return selectIndividualEvents(context, run, chooseStart);
}

Status failRun(RunState& run, WorkFile& sorted, Status status) {
  if (run.sortHandle > 0) freeArray(run.sortHandle);
  run.sortHandle = 0;
  sorted.remove();
  closeRunFiles(run);
  return status;
}

}  // namespace

StartChooser presetStart(int32_t rin) {
  return [rin](Context& context, RunState&) {
    return rin >= 1 && rin <= context.settings().indivHeader.recordCount ? rin : 0;
  };
}

Status selectAndSort(Context& context, RunState& run, const StartChooser& chooseStart) {
  // Without a directory the run's files would be looked for, and TEMP.FIL
  // created, in whatever directory the program was started from.
  if (context.state.dataDirectory.empty()) return Status::invalidArgument(kNoDatabaseMessage);
  if (run.lock.acquire(context.state.dataDirectory) == DirectoryLock::Result::Busy) {
    return Status::busy(directoryBusyMessage(context.state.dataDirectory));
  }
  // A lock file that cannot be created means a directory the run cannot
  // write in either; creating TEMP.FIL then tells the user so.
  WorkFile sorted;
  Status status = openRunFiles(context, run);
  if (!status) return failRun(run, sorted, status);

  prepareScanScreen(context);
  if (!selectEvents(context, run, chooseStart)) {
    closeRunFiles(run);
    return Status::cancelled(kNoStartMessage);
  }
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
