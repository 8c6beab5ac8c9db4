/*
 * Gives the landscape page of a paper size in points, and the creation date of the PDF as text.
 */
#include "calendar/pdf_calendar.h"

#include <cstdlib>
#include <ctime>

#include "calendar/creation_time.h"

namespace kelvor {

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
  const std::time_t time = creationTimeFrom(sourceDateEpoch);
  std::tm parts{};
  // UTC and not local time, so the text agrees with its Z and is the same in every time zone.
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string reproducibleCreationDate() {
  return creationDateFrom(std::getenv("SOURCE_DATE_EPOCH"));
}

}  // namespace kelvor
