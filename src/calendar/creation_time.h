// The time a written calendar file says it was made: the same for the same
// input, so that a file made again is the same bytes (reproducible builds
// set SOURCE_DATE_EPOCH for that).
#pragma once

#include <ctime>

namespace kelvor {

// 1 January 2000, 00:00 UTC: the time of a file made without
// SOURCE_DATE_EPOCH.
inline constexpr std::time_t kFixedCreationTime = 946684800;

// The seconds of a SOURCE_DATE_EPOCH value (null: not set) when it is a
// number of seconds from 1970 to the end of 9999, otherwise
// kFixedCreationTime.
std::time_t creationTimeFrom(const char* sourceDateEpoch);

// The same from the environment.
std::time_t reproducibleCreationTime();

}  // namespace kelvor
