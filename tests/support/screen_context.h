// A Context that is also a run's context: the screens and the steps of a
// run can be given the same fixture. The run's progress is drawn on the
// console's screen, as the full-screen program draws it, and Esc is looked
// for on its keyboard.
#pragma once

#include "core/program_state.h"
#include "core/run_context.h"
#include "core/screen_progress.h"

namespace kelvor::testing {

struct ScreenContext : Context {
  ScreenContext(Console& console, ProgramState& state)
      : Context{console, state},
        progress(*this),
        run{state, console.time, &console.keyboard, &progress} {}
  ScreenContext(const ScreenContext&) = delete;
  ScreenContext& operator=(const ScreenContext&) = delete;

  operator RunContext&() { return run; }  // NOLINT: a test's context serves both

  ScreenProgress progress;
  RunContext run;
};

}  // namespace kelvor::testing
