// The files and counters of one run: sizing the per-record flags from the
// headers, opening INDIV2.DAT, MARR2.DAT and TEMP.FIL in the data directory,
// appending event entries, and closing everything again when a run ends
// before the output phase.
#pragma once

#include <cstdint>
#include <string>

#include "core/run_context.h"
#include "paf/names.h"
#include "platform/status.h"
#include "run/run_state.h"

namespace kelvor {

inline constexpr const char* kUnsortedFileName = "TEMP.FIL";
inline constexpr const char* kSortedFileName = "TEMP.DAT";

// Links are 16-bit record numbers, so no record beyond 65535 can be reached
// by a walk; a header claiming more (a damaged file) is cut to that, and a
// negative one counts as 0.
inline constexpr int32_t kMaxReachableRecord = 65535;
int32_t reachableRecordCount(int32_t recordCount);

// The failures of a file of the run, as IOErrors whose words name the file:
// "The file <path> could not be read." (created, written). A path too long
// for four screen rows is shortened from the left.
Status fileReadFailed(const std::string& path);
Status fileCreateFailed(const std::string& path);
Status fileWriteFailed(const std::string& path);

// The data directory + name; a missing final '/' is supplied.
std::string runFilePath(const ProgramState& state, const std::string& name);

// The work directory of the run (state.workDirectory, or the data
// directory when that is empty) + name.
std::string workFilePath(const ProgramState& state, const std::string& name);

// Where the work files of the run stand: in memory when nobody else may see
// them (a batch run's private files), else on disk in the work directory.
WorkFileStorage workFileStorage(const ProgramState& state);

// Takes the counts of the scanned file (MARR2.DAT for marriage runs,
// INDIV2.DAT otherwise) from the headers, sizes and clears the flags,
// resets the counters, and opens INDIV2.DAT, MARR2.DAT and a new TEMP.FIL
// in this order. On failure the files opened so far are closed again and
// the Status names the file that failed.
// REQUIRES: state.dataDirectory is not empty.
Status openRunFiles(RunContext& context, RunState& run);

// Appends one entry to TEMP.FIL at record eventCount + 1. A failed write
// sets run.workFileFailed.
void appendEntry(RunState& run, const EventEntry& entry);

// The name file of the data directory, or the texts of the family tree of
// a GEDCOM file, into `names`.
void openNames(const ProgramState& state, NameFile& names);

// Ends a run before the output phase: closes the PAF files and closes and
// deletes the work file.
void closeRunFiles(RunState& run);

// Ends a run after its output: frees the run's record array, then closes
// its files as closeRunFiles does.
void endRun(RunState& run);

}  // namespace kelvor
