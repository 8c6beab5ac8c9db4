// One output pass of a run: every entry of TEMP.DAT becomes a report line
// (and, with the index, its index lines in KV.IDX), and the lines go to the
// destination of the print option, followed by the index.
//
// The pass takes everything from the RunContext (settings, title, output
// file name, the clock) and the RunState (TEMP.DAT, INDIV2.DAT, the record
// array), and its streams from the OutputDevices. It draws nothing and
// asks nothing: it tells its progress to context.tell(), and a list for
// the screen goes to the devices' showList, which only the full-screen
// program gives. The calendar files are not its destinations
// (calendar/calendar_pass.h).
#pragma once

#include <functional>
#include <string>

#include "core/run_context.h"
#include "report/output_failure.h"
#include "report/output_sink.h"
#include "report/print_index.h"
#include "report/printer_device.h"
#include "run/run_state.h"

namespace kelvor {

struct OutputDevices {
  std::function<OpenedSink(const PrintJob& job)> openPrinter;
  std::function<OpenedSink(const std::string& path)> openFile;
  // The screen; without it a list for the screen is built and not shown.
  ShowList showList;
};

// What a delivered pass gave, for the word the full-screen program says
// after it: the events written or printed, the file written (empty for
// the screen and the printer), and the job of a print queue that took the
// printer stream.
struct PassReport {
  int32_t events = 0;
  std::string path;
  PrintReceipt printed;
};

// The printer of the KELVOR_PRINTER setting and files by their path; no
// screen.
OutputDevices systemOutputDevices();

// REQUIRES: TEMP.DAT open in run.workFile with run.eventCount entries,
// INDIV2.DAT open, a destination of the lists (the screen, the printer or
// a file of lines). Frees the array in run.array and leaves the
// report-line or index array there. A stream that fails stops the pass
// with a failed outcome, the run intact. A delivered pass tells PassDone.
// A record array that cannot be created or sorted gives ArrayFailed or
// SortFailed: the run cannot go on. A delivered pass fills `report` when
// one is given.
Status runOutputPass(RunContext& context, RunState& run, const OutputDevices& devices,
                     PassReport* report = nullptr);

}  // namespace kelvor
