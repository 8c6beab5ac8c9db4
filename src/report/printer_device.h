// Where the printer stream goes. The program has no printer port of its
// own: the environment variable KELVOR_PRINTER names a device or file that
// receives the raw bytes, or, written as "|command", a command that reads
// them on its standard input. Without the variable the stream goes to the
// system's print spooler in raw mode.
#pragma once

#include <string>

#include "report/output_sink.h"

namespace kelvor {

inline constexpr const char* kPrinterVariable = "KELVOR_PRINTER";
inline constexpr const char* kDefaultPrinter = "|lp -o raw";

// The printer setting: the variable's value, or the default when it is
// unset or empty.
std::string printerSetting();

// Opens the printer stream for `setting`: "|command" starts the command,
// anything else is opened as a path for writing ("wb").
OpenedSink openPrinter(const std::string& setting);

}  // namespace kelvor
