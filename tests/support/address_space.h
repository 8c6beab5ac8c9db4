// Running out of memory on purpose: the address space a process holds, for
// a limit (RLIMIT_AS) just above it in a child process, and whether a
// sanitizer's allocator would end the process instead of failing the
// allocation.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace kelvor::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// The address space the process holds now, in bytes.
inline size_t addressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace kelvor::testing
