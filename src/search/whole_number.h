// Reading a typed line as a whole number, as the RIN prompt does.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvor {

// Magnitudes above this are held as this value: far outside every range
// the program asks for, and never an overflow.
constexpr int64_t kWholeNumberLimit = 10'000'000'000;

// Blanks before and after, an optional sign, then decimal digits only. A
// line that is empty or all blanks reads as 0. Anything else (letters, a
// sign alone, a blank inside the number, a decimal point) is no number.
std::optional<int64_t> parseWholeNumber(std::string_view line);

}  // namespace kelvor
