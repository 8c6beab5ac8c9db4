// The table libkelvor-cups.so hands the program: it sends print jobs to
// CUPS. The module exports one C function, named below, that returns its
// table; the program loads it only when a run prints through CUPS
// (platform/loadable_module.h).
#pragma once

#include <cstdint>

#include "platform/loadable_module.h"
#include "platform/status.h"
#include "report/cups_sink.h"
#include "report/output_sink.h"

namespace kelvor {

struct CupsModule {
  uint32_t version;
  OpenedSink (*openSink)(const CupsJob& job);
};

extern "C" {
using CupsModuleEntry = const CupsModule* (*)();
}
inline constexpr const char* kCupsModuleEntry = "kelvor_cups_module";

// The module's table, loaded on first use. A module that cannot be loaded
// fails in words that name it: "Printing through CUPS needs
// libkelvor-cups.so: <the loader's reason>".
StatusOr<const CupsModule*> cupsModule();

}  // namespace kelvor
