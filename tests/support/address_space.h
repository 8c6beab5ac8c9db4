// Running out of memory on purpose: the address space a process holds, for
// a limit (RLIMIT_AS) just above it in a child process, and whether a
// sanitizer's allocator would end the process instead of failing the
// allocation.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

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

// Limits the address space of this process to what it holds now and
// `moreBytes` more.
inline void limitAddressSpace(size_t moreBytes) {
  const rlimit limit{addressSpaceInUse() + moreBytes, RLIM_INFINITY};
  ::setrlimit(RLIMIT_AS, &limit);
}

// What `work` says, done in a child process of its own, so that a limit it
// sets stays there; nothing when the child ended any other way than by
// saying it (a crash, an abort).
inline std::optional<std::string> saidInChild(const std::function<std::string()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const std::string said = work();
    (void)!::write(fds[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return said;
}

}  // namespace kelvor::testing
