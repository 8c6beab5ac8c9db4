// The program's side of the CUPS module: openCupsSink (cups_sink.h) finds
// the module and calls through its table.
#include "report/modules.h"

namespace kelvor {

namespace {

constexpr ModuleName kCups{"libkelvor-cups.so", kCupsModuleEntry, "Printing through CUPS"};

}  // namespace

StatusOr<const CupsModule*> cupsModule() { return moduleTable<CupsModule>(kCups); }

// Two kinds of failure come back the same way: the module did not load, or the module's own
// openSink failed. Either way the caller gets a status in place of a sink.
OpenedSink openCupsSink(const CupsJob& job) {
  StatusOr<const CupsModule*> module = cupsModule();
  if (!module) return module.status();
  return module.value()->openSink(job);
}

}  // namespace kelvor
