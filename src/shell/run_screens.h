// The screens that tell the user why a run did not give its list: the
// message that waits for a key, "No events found." over the scan, and the
// record-array failures that end the program. The words are the Status's
// (run/run_messages.h); only the full-screen program shows them so.
#pragma once

#include <string>

#include "core/program_state.h"
#include "platform/status.h"

namespace kelvor {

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
// words of NothingFound over the scan screen, a record-array failure by
// ending the program (endWithRunFailure), any other failure (a run ended
// with Esc among them) with showRunRefusal. Ends on a screen cleared in
// the normal colours.
void showSelectionFailure(Context& context, const Status& status);

// The phase of a run whose record array failed: the sort array of the
// selection, or the report-line and index arrays of an output pass. Each
// shows the failure in its own colours.
enum class RunPhase { Selection, Output };

// For ArrayFailed and SortFailed, ends the program (ProgramExit): an array
// that could not be created is shown on a cleared screen, in the normal
// colours for the sort array and in the emphasis colours for the others,
// and the program ends at once with code 1, leaving the message there; a
// sort that failed is shown with an empty line and "Hit any key to
// continue.", and the program ends with code 0 after the key
// (finishProgramExit). Any other Status returns without drawing.
void endWithRunFailure(Context& context, const Status& status, RunPhase phase);

}  // namespace kelvor
