/*
 * Chooses the sink for the printer stream by how the setting text begins, a plain path being what
 * is left when no other form matches.
 */
#include "report/printer_device.h"

#include <cstdlib>

#include "report/cups_sink.h"

namespace kelvor {

std::string printerSetting() {
  const char* value = std::getenv(kPrinterVariable);
  return value != nullptr ? value : "";
}

OpenedSink openPrinter(const std::string& setting, const PrintJob& job) {
  if (setting.empty()) return openCupsSink(CupsJob{"", job.title, job.compressed});
  if (setting.rfind(kCupsQueuePrefix, 0) == 0) {
    return openCupsSink(
        CupsJob{setting.substr(std::string(kCupsQueuePrefix).size()), job.title, job.compressed});
  }
  // The empty setting has returned above, so a first character exists.
  if (setting[0] == '|') return openPipeSink(setting.substr(1));
  return openFileSink(setting);
}

}  // namespace kelvor
