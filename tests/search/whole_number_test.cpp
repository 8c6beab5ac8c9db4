/*
 * Feeds parseWholeNumber a table of lines: blank ones give 0, text that is not a single whole
 * number with an optional sign gives nullopt, and huge values stop at plus or minus
 * kWholeNumberLimit.
 */
#include "search/whole_number.h"

#include <gtest/gtest.h>

namespace kelvor {
namespace {

TEST(WholeNumber, Lines) {
  struct Case {
    const char* line;
    std::optional<int64_t> value;
  };
  // 2147483648 is one above the signed 32-bit maximum, so that row fails if the result is
  // narrowed.
  const Case cases[] = {
      {"42", 42},
      {"  42  ", 42},
      {"+7", 7},
      {"-3", -3},
      {"0", 0},
      {"007", 7},
      {"", 0},
      {"   ", 0},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"- 5", std::nullopt},
      {"1.5", std::nullopt},
      {"2147483648", 2147483648},
      {"99999999999999999999999999", kWholeNumberLimit},
      {"-99999999999999999999999999", -kWholeNumberLimit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseWholeNumber(c.line), c.value) << '"' << c.line << '"';
  }
}

}  // namespace
}  // namespace kelvor
