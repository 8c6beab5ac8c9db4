// Where the printer stream goes. The program has no printer port of its
// own; the environment variable KELVOR_PRINTER says where the stream goes:
//   unset or empty  CUPS's default destination, as a text job (cups_sink.h)
//   cups:QUEUE      the CUPS queue QUEUE, as a text job
//   |command        a command that reads the raw stream on its standard
//                   input, byte for byte (a line printer's spooler)
//   anything else   a device or file path that receives the raw stream
#pragma once

#include <string>

#include "report/output_sink.h"

namespace kelvor {

inline constexpr const char* kPrinterVariable = "KELVOR_PRINTER";
inline constexpr const char* kCupsQueuePrefix = "cups:";

// What a print job is called and how it is printed.
struct PrintJob {
  std::string title;  // the job's name in a queue: "kelvor: All birthdays"
  bool compressed = false;
};

// The printer setting: the variable's value, empty when it is unset.
std::string printerSetting();

// Opens the printer stream for `setting` (the forms above). A failure's
// message is the whole sentence for the user when it comes from CUPS, the
// reason in lower-case words otherwise ("permission denied").
OpenedSink openPrinter(const std::string& setting, const PrintJob& job);

}  // namespace kelvor
