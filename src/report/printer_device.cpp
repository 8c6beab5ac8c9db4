#include "report/printer_device.h"

#include <cstdlib>

namespace kelvor {

std::string printerSetting() {
  const char* value = std::getenv(kPrinterVariable);
  if (value == nullptr || value[0] == '\0') return kDefaultPrinter;
  return value;
}

OpenedSink openPrinter(const std::string& setting) {
  if (!setting.empty() && setting[0] == '|') return openPipeSink(setting.substr(1));
  return openFileSink(setting);
}

}  // namespace kelvor
