// The screen furniture every screen reuses: the banner on row 1, the status
// line on row 25, the blanked menu area, today's date and the program's end.
#pragma once

#include <string>

#include "core/program_state.h"
#include "platform/time_source.h"

namespace kelvor {

inline constexpr const char* kBannerTitle =
    ">>>>>>>>>>  KELVORMONTHLYFAMILYCALENDAR  <<<<<<<<<<<<<<<<<< ";

// "Select:  <Home>   <PageUp>   <PageDown>   <End>  or  <Esc> to exit"
std::string listViewPrompt();

// Today's date in 11 characters, "05 Mar 1997".
std::string todayText(const TimeSource& time);

// Row 1: date, title and the time in 24-hour form; row 25: the directory
// (its last 30 characters), the event label at column 35 and the destination
// label at column 65; all in the banner colours. Leaves the normal colours
// in force.
void drawBanner(Context& context, const std::string& directory);
void drawBanner(Context& context);  // with the data directory (or the database label)

// Blanks row 8 and rows 11-21 from column 20 to the right edge in the
// current colours, then draws the banner.
void drawScreenFrame(Context& context);

// Clears the screen in the normal colours and ends the program with exit
// code 0 (by throwing ProgramExit, which main catches).
[[noreturn]] void exitProgram(Context& context);

// What the program's top does with a ProgramExit before it returns: waits
// for the key the message asks for and then clears the screen in the
// normal colours, when the exit says so.
void finishProgramExit(Context& context, const ProgramExit& exit);

// The 16-character event label and the 10-character destination label of
// the status line.
std::string eventLabel(const RunSettings& settings);
std::string destinationLabel(const RunSettings& settings);

}  // namespace kelvor
