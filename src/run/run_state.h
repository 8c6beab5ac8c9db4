// The state of one run: open files, per-record flags, counters and the
// handle of the record array in use. It lives from "Execution" until the
// run-again options are left.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "paf/paf_files.h"
#include "platform/directory_lock.h"
#include "platform/keyboard.h"
#include "platform/private_directory.h"
#include "recordarray/record_array.h"
#include "run/work_file.h"
#include "tree/tree_records.h"

namespace kelvor {

// The work of the last run that ended in this process: its steps against
// its records, for the work bounds of the fuzz targets and the tests.
struct RunWork {
  int64_t steps = 0;
  int32_t people = 0;
  int32_t marriages = 0;
};
RunWork lastRunWork();

struct RunState;

// One step of a scan or walk: counted in run.walkSteps, and at every 256th
// the keys pressed meanwhile are taken (cheap enough for any run; a batch
// run's keyboard has none). Esc among them sets run.endedWithEsc; other keys
// pressed while the program works are dropped. False once the run is to
// stop: Esc, or a work file write that failed.
bool takeStep(RunState& run);

struct RunState {
  RunState() = default;
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  int32_t scannedCount = 0;          // recordCount of the scanned file, at most 65535
  int32_t deletedHead = 0;           // head of its deleted chain
  std::vector<int16_t> recordFlags;  // 0 unseen, -1 deleted, 1 visited; index 0 unused
  int32_t eventCount = 0;
  int16_t walkCount = 0;
  // The steps taken by the scans and walks of the run, however damaged the
  // links: a bound on the run's work, at most a small multiple of the
  // records.
  int64_t walkSteps = 0;
  int32_t startRin = 0;
  // The record array of the run's current phase: the sort array, then the
  // report lines, then the index; freed when the run state goes.
  RecordArray array;

  // The recordCount of INDIV2.DAT and of MARR2.DAT as far as links can
  // reach (links are 16-bit, so at most 65535): every link is checked
  // against these before it is followed.
  int32_t indivCount = 0;
  int32_t marrCount = 0;
  // Set by the first entry that could not be written to the work file; the
  // scans and walks stop as soon as they see it.
  bool workFileFailed = false;
  // Set when the user pressed Esc while the scans and walks worked; they
  // stop as soon as they see it, and the run ends without a list.
  bool endedWithEsc = false;
  // The keyboard looked at for Esc while the scans and walks work.
  Keyboard* keyboard = nullptr;
  // The christening setting (RunSettings::christenings) the events of the
  // work file were selected with.
  bool christenings = false;
  // Words for the user from the last output pass that did not stop it: the
  // dates a calendar file left out. The full-screen program shows them.
  std::vector<std::string> passNotes;

  // Held while the run's work files exist, so that a second program in the
  // same data directory cannot overwrite them.
  DirectoryLock lock;
  // The run's own work directory when its work files cannot, or must not,
  // stand in the data directory; removed with what is in it at the run's end.
  PrivateDirectory privateWork;
  // The family tree a GEDCOM run reads; null for a PAF database.
  const tree::Tree* tree = nullptr;
  // Kept while the run reads it, should the program open another file.
  std::shared_ptr<const tree::RecordedTree> treeHeld;
  PafFile indivFile;
  PafFile marrFile;
  WorkFile workFile;  // TEMP.FIL during selection, TEMP.DAT afterwards

  // The one decoded record of each kind; every read overwrites them.
  IndividualRecord individual;
  MarriageRecord marriage;
};

}  // namespace kelvor
