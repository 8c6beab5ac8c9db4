/*
 * Trims blanks, takes one sign, then builds the value digit by digit under a cap.
 */
#include "search/whole_number.h"

#include <algorithm>

namespace kelvor {

std::optional<int64_t> parseWholeNumber(std::string_view line) {
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  const size_t last = line.find_last_not_of(' ');
  std::string_view text = line.substr(first, last - first + 1);

  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;

  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Capping at each digit keeps the product within 100,000,000,000, so int64_t cannot overflow,
    // and later characters are still checked.
    value = std::min(value * 10 + (c - '0'), kWholeNumberLimit);
  }
  return negative ? -value : value;
}

}  // namespace kelvor
