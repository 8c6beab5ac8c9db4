// What the run tells the user when it cannot go on: no data directory yet,
// a file of the run that failed, no event found, and the record-array
// failures that end the program.
#pragma once

#include <cstdint>
#include <string>

#include "core/program_state.h"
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

// On a fresh screen with the banner: the message (UTF-8, drawn through the
// code page) from row 18 (wrapped at column 80), an empty row, "Hit any key
// to continue."; after a key the screen is cleared in the normal colours.
void showRunRefusal(Context& context, const std::string& message);

// The words of `status` and "  Hit any key to continue." at row 18,
// column 20 of the screen as it stands ("No events found.  Hit any key to
// continue."); waits for a key.
void showNoEvents(Context& context, const Status& status);

// Tells the user why the selection phase of a run ended (see
// selectAndSort): nothing for a run without a starting individual, the
// words of NothingFound over the scan screen, any other failure (a run
// ended with Esc among them) with showRunRefusal. Ends on a screen cleared in the normal colours.
void showSelectionFailure(Context& context, const Status& status);

// Clears the screen and shows the array creation failure with its code
// ("Error was-1"), then ends the program at once, leaving the message on
// the screen (ProgramExit with code 1).
[[noreturn]] void endWithArrayFailure(Context& context, int16_t code);

// Clears the screen and shows the sort failure, an empty line and
// "Hit any key to continue.", and ends the program with code 0 and the
// failure's Status; the program's top waits for the key and clears the
// screen (finishProgramExit).
[[noreturn]] void endWithSortFailure(Context& context, int16_t code);

}  // namespace kelvor
