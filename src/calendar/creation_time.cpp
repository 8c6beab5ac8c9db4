#include "calendar/creation_time.h"

#include <cerrno>
#include <cstdlib>

namespace kelvor {

namespace {

// 9999-12-31T23:59:59Z, the last time a PDF date can be written in here.
constexpr long long kLastSecond = 253402300799LL;

}  // namespace

std::time_t creationTimeFrom(const char* sourceDateEpoch) {
  if (sourceDateEpoch == nullptr || *sourceDateEpoch == '\0') return kFixedCreationTime;
  char* end = nullptr;
  errno = 0;
  const long long seconds = std::strtoll(sourceDateEpoch, &end, 10);
  if (errno != 0 || *end != '\0' || seconds < 0 || seconds > kLastSecond) {
    return kFixedCreationTime;
  }
  return static_cast<std::time_t>(seconds);
}

std::time_t reproducibleCreationTime() {
  return creationTimeFrom(std::getenv("SOURCE_DATE_EPOCH"));
}

}  // namespace kelvor
