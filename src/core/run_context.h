// What the steps of a run work with, without a screen: the program's state
// (settings, title, directories, output file name), the clock, the
// keyboard looked at for Esc and the listener to their progress. A batch
// run gives no keyboard and no listener.
#pragma once

#include "core/program_state.h"
#include "core/run_progress.h"
#include "core/run_settings.h"
#include "platform/keyboard.h"
#include "platform/time_source.h"

namespace kelvor {

struct RunContext {
  ProgramState& state;
  const TimeSource& time;
  // Looked at for Esc while the scans and walks work; nullptr: nobody can
  // end the run's work.
  Keyboard* keyboard = nullptr;
  RunProgress* progress = nullptr;

  RunSettings& settings() const { return state.settings; }
  RunProgress& tell() const { return progress != nullptr ? *progress : silentProgress(); }
};

}  // namespace kelvor
