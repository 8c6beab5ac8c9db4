// Files for other programs are checked by those programs. A test that needs
// one (groff, python3) is skipped on a machine without it, but fails in CI
// (CI=true), where the set-up installs it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/tmux.h"

namespace kelvor::testing {

inline bool toolInstalled(const std::string& tool) {
  return runCommand("command -v " + tool + " >/dev/null 2>&1").status == 0;
}

inline bool inContinuousIntegration() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

}  // namespace kelvor::testing

#define KELVOR_REQUIRE_TOOL(tool)                                                           \
  do {                                                                                      \
    if (!::kelvor::testing::toolInstalled(tool)) {                                          \
      if (::kelvor::testing::inContinuousIntegration()) FAIL() << tool " is not installed"; \
      GTEST_SKIP() << tool " is not installed";                                             \
    }                                                                                       \
  } while (false)
