// One run without the full-screen interface: the selection and one output
// pass with the settings of the command line, through the same steps as an
// interactive run. No screen, keyboard or sound is made: the steps are given
// no listener to their progress and nobody to press Esc, and they return
// the Status of a failure, whose words go to the error stream.
#pragma once

#include <cstdio>
#include <string>

#include "platform/time_source.h"
#include "shell/command_line.h"

namespace kelvor {

struct BatchEnvironment {
  const TimeSource& time;
  std::FILE* out = stdout;  // the list when no output file is given
  std::FILE* err = stderr;
};

// Returns the exit code: 0 when the list was written, 1 when the run
// failed (the reason on the error stream), 2 when a binary file (the PDF
// calendar, the spreadsheet) would go to standard output that is a
// terminal.
int runBatch(const CommandLine& line, const BatchEnvironment& environment);

}  // namespace kelvor
