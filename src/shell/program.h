// The program's spine: start-up, the main menu loop and the end.
#pragma once

#include <string>

#include "core/program_state.h"
#include "platform/console.h"

namespace kelvor {

// The command tail: the arguments joined by single blanks, leading blanks
// skipped. Trailing blanks stay (a directory with a trailing blank is
// tested as typed).
std::string commandTail(int argc, const char* const* argv);

// Runs the program on the console until the user leaves it; returns the exit
// code. `state` starts with its defaults filled in by the caller (see
// initialState), so tests can preset a configuration path.
int runProgram(Console& console, ProgramState& state, const std::string& commandTail);
// The same, with the Status of a failure that ended the program.
ProgramExit runProgramToItsEnd(Console& console, ProgramState& state,
                               const std::string& commandTail);

// The program-wide state right after start-up: default settings in the
// current year, no directory, no title, "KIRP.DAT".
ProgramState initialState(const TimeSource& time);

// The main menu until the program ends (by ProgramExit).
[[noreturn]] void mainMenuLoop(Context& context);

}  // namespace kelvor
