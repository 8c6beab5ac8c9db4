#include "calendar/pdf_calendar.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace kelvor {

namespace {

constexpr const char* kFixedCreationDate = "2000-01-01T00:00:00Z";

}  // namespace

PageSetup pageSetupFor(PaperSize paper) {
  PageSetup setup;
  if (paper == PaperSize::Letter) {
    setup.width = 792;
    setup.height = 612;
  } else {
    setup.width = 841.89;
    setup.height = 595.28;
  }
  return setup;
}

std::string creationDateFrom(const char* sourceDateEpoch) {
  if (sourceDateEpoch == nullptr || *sourceDateEpoch == '\0') return kFixedCreationDate;
  char* end = nullptr;
  errno = 0;
  const long long seconds = std::strtoll(sourceDateEpoch, &end, 10);
  // Years 1970 to 9999, the range a PDF date can be written in here.
  if (errno != 0 || *end != '\0' || seconds < 0 || seconds > 253402300799LL) {
    return kFixedCreationDate;
  }
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string reproducibleCreationDate() {
  return creationDateFrom(std::getenv("SOURCE_DATE_EPOCH"));
}

}  // namespace kelvor
