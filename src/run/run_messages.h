// The words a run tells the user when it cannot go on: no data directory
// yet, a busy directory, no event found, and the record-array failures
// that end the program. The screens that show them are the full-screen
// program's (shell/run_screens.h); a batch run prints the same words.
#pragma once

#include <cstdint>
#include <string>

#include "platform/status.h"
#include "run/run_files.h"

namespace kelvor {

inline constexpr const char* kNoDatabaseMessage =
    "No PAF database has been chosen yet.  Choose one with Data directory first.";
// Another program holds the lock of the data directory.
std::string directoryBusyMessage(const std::string& directory);
// The data directory cannot be locked at all, so the run's work files
// would not be safe from another program's: `reason` says why.
std::string directoryUnlockableMessage(const std::string& directory, const std::string& reason);
inline constexpr const char* kNoEventsMessage = "No events found.";
inline constexpr const char* kNoStartMessage = "No starting individual.";
// The scans and walks were ended with Esc: no list, no work file left.
inline constexpr const char* kEndedWithEscMessage = "Stopped: the run was ended with Esc.";
inline constexpr const char* kHitAnyKey = "Hit any key to continue.";
inline constexpr const char* kArrayCreationMessage =
    "An error occurred while creating the array for names.";

// The line shown for a negative result of the sort.
std::string sortFailureText(int16_t code);

// ArrayFailed with its two lines: kArrayCreationMessage, then "Error was"
// directly followed by the negative code ("Error was-1").
Status arrayCreationFailure(int16_t code);

// SortFailed with sortFailureText(code).
Status sortFailure(int16_t code);

}  // namespace kelvor
