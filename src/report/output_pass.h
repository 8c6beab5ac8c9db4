// One output pass of a run: every entry of TEMP.DAT becomes a report line
// (and, with the index, its index lines in KV.IDX), and the lines go to the
// destination of the print option, followed by the index.
//
// The pass takes everything from the Context (settings, title, output file
// name, the console for progress and the list viewer) and the RunState
// (TEMP.DAT, INDIV2.DAT, the record array), and its streams from the
// OutputDevices. It asks no question and waits for no key except in the list
// viewer, so a caller without a terminal can run it with a virtual console
// and its own devices.
#pragma once

#include <functional>
#include <string>

#include "core/program_state.h"
#include "report/output_failure.h"
#include "report/output_sink.h"
#include "report/printer_device.h"
#include "run/run_state.h"

namespace kelvor {

struct OutputDevices {
  std::function<OpenedSink(const PrintJob& job)> openPrinter;
  std::function<OpenedSink(const std::string& path)> openFile;
};

// The printer of the KELVOR_PRINTER setting and files by their path.
OutputDevices systemOutputDevices();

// REQUIRES: TEMP.DAT open in run.workFile with run.eventCount entries,
// INDIV2.DAT open. Frees the array in run.sortHandle and leaves the
// report-line or index array there. A stream that fails stops the pass
// with a failed outcome, the run intact; the screen then shows whatever the
// pass had drawn. A delivered pass ends on a cleared screen with the
// banner. An array that cannot be created or sorted ends the program.
Status runOutputPass(Context& context, RunState& run, const OutputDevices& devices);

}  // namespace kelvor
