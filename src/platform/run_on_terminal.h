// The program on the real terminal: the one entry point for main().
#pragma once

#include <functional>

#include "platform/console.h"

namespace kelvor {

// Exit code when standard input or output is not a terminal, or the terminal
// cannot be used; the reason goes to standard error.
constexpr int kNoTerminalExitCode = 2;
// Exit code after an exception escaped the program; its message goes to
// standard error once the terminal is restored.
constexpr int kFatalErrorExitCode = 1;

// Takes the terminal, waits until it is at least 80 x 25 (or the user quits
// at the size message), starts the clock and runs `program` on a console of
// the terminal's screen, keyboard and bell with the system time. Whatever
// way the program ends, the clock is stopped, the cleanups have run and the
// terminal is restored before this returns. Returns the program's exit code,
// or one of the codes above, or kQuitExitCode (terminal_keyboard.h) when the
// user quit at the size message.
int runOnTerminal(const std::function<int(Console&)>& program);

}  // namespace kelvor
