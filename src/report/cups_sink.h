// Printing through CUPS, the Linux print spooler, with libcups.
//
// Today's printers take PDF or raster, not a dot-matrix stream, so the
// printer stream goes to CUPS as a text job (text/plain): CUPS's own text
// filter lays it out for whatever the printer takes, one sheet for each page
// of the stream (its form feeds end the pages). Normal print is 10
// characters per inch, compressed print 17, both 6 lines per inch; the
// margins are small, so that the stream's own page length and left margin
// decide the layout. Shift in and device control 2 (bytes 15 and 18), which
// only a dot-matrix printer understands, are left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/output_sink.h"

namespace kelvor {

struct CupsJob {
  std::string queue;  // a CUPS queue, or empty for CUPS's default destination
  std::string title;  // the job's name in the queue: "kelvor: All birthdays"
  bool compressed = false;
};

inline constexpr const char* kNoDefaultPrinter =
    "No printer is set up: CUPS has no default printer. Choose one with lpoptions -d, or set "
    "KELVOR_PRINTER.";

// Starts the job. Fails, with the whole message for the user, when CUPS is
// not running, has no default destination, has no such queue, or refuses
// the job. The stream is sent while it is written; close() ends the job and
// fails when CUPS refuses it then. libcups is reached through
// libkelvor-cups.so (report/modules.h), loaded on first use; a module that
// cannot be loaded gives a NotFound naming it.
OpenedSink openCupsSink(const CupsJob& job);

// The job options: cpi, lpi and the page margins (in points).
struct CupsOption {
  const char* name;
  std::string value;
};
std::vector<CupsOption> cupsJobOptions(bool compressed);

// The stream as a text job takes it: without bytes 15 and 18.
std::string textJobBytes(std::string_view stream);

}  // namespace kelvor
