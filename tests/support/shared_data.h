// The shared test data next to the repository (../shared/data): the royal
// family tree and its kin. A developer without the data may skip the tests
// that read it; CI (CI=true in the environment) has it, so there a missing
// file fails the test, and a lost data directory never passes unseen.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvor::testing {

inline bool runningInCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace kelvor::testing

// Ends the test when the file is missing: a failure in CI, a skip elsewhere.
#define KELVOR_REQUIRE_SHARED_FILE(path)                                               \
  do {                                                                                 \
    const std::string required_file_ = (path);                                         \
    if (!std::filesystem::exists(required_file_)) {                                    \
      if (::kelvor::testing::runningInCi()) {                                          \
        GTEST_FAIL() << required_file_ << " is missing; CI must have the shared data"; \
      }                                                                                \
      GTEST_SKIP() << required_file_ << " is absent (CI=true makes this a failure)";   \
    }                                                                                  \
  } while (false)
