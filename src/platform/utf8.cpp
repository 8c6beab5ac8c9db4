/*
 * Decodes UTF-8 strictly, one character a call, and tests whole texts for ASCII; no state is kept,
 * so callers advance `at` themselves.
 */
#include "platform/utf8.h"

#include <cstdint>
#include <cstring>

namespace kelvor {

// `at` must be below s.size(), since the first byte is read unchecked; after a 0, `out` may hold a
// partial value.
size_t decodeUtf8At(std::string_view s, size_t at, char32_t& out) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  uint8_t b0 = byte(at);
  size_t length = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    out = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, out = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, out = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, out = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (at + length > s.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    uint8_t b = byte(at + i);
    if ((b & 0xC0) != 0x80) return 0;
    out = (out << 6) | (b & 0x3F);
  }
  // E0 80 80 gives 0, below its min of 0x800: overlong, so refused.
  if (out < min || out > 0x10FFFF || (out >= 0xD800 && out <= 0xDFFF)) return 0;
  return length;
}

bool isAsciiText(std::string_view s) {
  uint64_t high = 0;
  size_t at = 0;
  for (; at + 8 <= s.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + at, 8);
    high |= word;
  }
  // The last 0 to 7 bytes gather in the low byte, which the mask covers too.
  for (; at < s.size(); ++at) high |= static_cast<uint8_t>(s[at]);
  return (high & 0x8080808080808080ull) == 0;
}

}  // namespace kelvor
