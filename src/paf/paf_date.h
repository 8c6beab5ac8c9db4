// PAF's 4-byte packed dates, the date key of a selected event and its text.
//
// Bytes 1-3 form a 24-bit big-endian bit string: year in bits 1-12, month in
// bits 13-17 (13 is "SEE NOTE"), day in bits 18-22, qualifier in bits 23-24
// ("00" before, "01" about, "10" none, "11" after). Byte 4 is ignored. So
// 12 JAN 1900 is 76 C0 B2 00, and comparing dates byte by byte orders them
// chronologically.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kelvor {

using PafDate = std::array<uint8_t, 4>;

struct DecodedDate {
  int16_t day = 0;    // 0..31, 0 = unknown
  int16_t month = 0;  // 0..12, 0 = unknown (codes above 12 decode as 0)
  int16_t year = 0;   // 0..4095, 0 = unknown
  bool operator==(const DecodedDate&) const = default;
  // All three parts 0: the record holds no date.
  bool empty() const { return day == 0 && month == 0 && year == 0; }
};

// Inline: every scan decodes a date or two of every record.
inline DecodedDate decodePafDate(const PafDate& d) {
  DecodedDate out;
  out.year = static_cast<int16_t>(d[0] * 16 + d[1] / 16);
  const int month = (d[1] % 16) * 2 + d[2] / 128;
  out.month = static_cast<int16_t>(month > 12 ? 0 : month);
  out.day = static_cast<int16_t>((d[2] / 4) % 32);
  return out;
}

// The packed form of a typed date such as "ABT 12 JAN 1900". The day is the
// first number of the text, which must be followed by a blank; a text whose
// first number is not followed by a blank ("1900", "ABT 1900", "JAN 1900")
// encodes as day 0 with that number as the year.
PafDate encodePafDate(std::string_view text);

// month x 1000000 + day x 10000 + year.
using DateKey = int32_t;
inline DateKey makeDateKey(const DecodedDate& d) {
  return static_cast<DateKey>(d.month) * 1000000 + static_cast<DateKey>(d.day) * 10000 + d.year;
}

// "Jan".."Dec" for 1..12, empty for anything else.
std::string monthAbbreviation(int32_t month);

// Fixed layout: columns 1-2 the day right-aligned, a blank, the month, a
// blank, the year without leading zeros (" 5 Jan 1999", "23 Jan 999").
std::string formatDateKey(DateKey key);
// The same text written from `out`, which has room for
// kLongestDateKeyText characters; returns where the text ends. For lines
// built in place.
inline constexpr size_t kLongestDateKeyText = 16;
char* writeDateKey(DateKey key, char* out);

// `number` right-aligned in `width` columns (a longer number takes the room
// it needs), written from `out`, which has room for max(width, 11)
// characters; returns where the text ends. The RIN and MRIN columns.
char* writeRightAligned(char* out, int32_t number, int width);

// The six digits of a number below 1000000 in a register, the first in
// the lowest byte, with leading zeros; and how many of those there are
// (the last digit is never one).
struct SixDigits {
  uint64_t text;
  int leadingZeros;
};
inline SixDigits sixDigits(uint32_t n) {
  // Two digits as two bytes, the tens first.
  const auto pair = [](uint32_t twoDigits) {
    return uint64_t{'0' + twoDigits / 10} | uint64_t{'0' + twoDigits % 10} << 8;
  };
  const uint64_t text = pair(n / 10000) | pair(n / 100 % 100) << 16 | pair(n % 100) << 32;
  const uint64_t marked = (text ^ 0x303030303030u) | uint64_t{0xFF} << 40;
  return {text, std::countr_zero(marked) / 8};
}

// `number` in decimal without padding, written from `out`, which has room
// for 11 characters; returns where the text ends. The MRIN of the index.
inline char* writeNumber(char* out, int32_t number) {
  if constexpr (std::endian::native == std::endian::little) {
    if (static_cast<uint32_t>(number) < 1000000) {
      const SixDigits digits = sixDigits(static_cast<uint32_t>(number));
      const uint64_t text = digits.text >> (8 * digits.leadingZeros);
      std::memcpy(out, &text, 8);
      return out + 6 - digits.leadingZeros;
    }
  }
  return writeRightAligned(out, number, 0);
}

// The same for a RIN or MRIN column of 5 or 6, where nearly every line has
// one: the number's digits made in a register (the first character in the
// lowest byte), its leading zeros turned into blanks, and eight bytes
// stored, without a branch.
template <int kWidth>
requires(kWidth == 5 || kWidth == 6) inline char* writeNumberColumn(char* out, int32_t number) {
  constexpr uint32_t kLimit = kWidth == 5 ? 100000 : 1000000;
  if constexpr (std::endian::native == std::endian::little) {
    if (static_cast<uint32_t>(number) < kLimit) {
      const SixDigits digits = sixDigits(static_cast<uint32_t>(number));
      // A column of 5 holds the last five of the six digits, one zero fewer.
      uint64_t text = digits.text >> (8 * (6 - kWidth));
      const int zeros = digits.leadingZeros - (6 - kWidth);
      const uint64_t blanks = (uint64_t{1} << (8 * zeros)) - 1;
      text = (text & ~blanks) | (0x2020202020202020u & blanks);
      std::memcpy(out, &text, 8);
      return out + kWidth;
    }
  }
  return writeRightAligned(out, number, kWidth);
}

// Bit-string helpers of the two conversions.
std::string byteToBits(uint8_t value);        // 8 characters, most significant first
int32_t bitsToNumber(std::string_view bits);  // last character least significant
uint16_t bitsToWord(std::string_view bits);   // last 16 characters count; not "1" is 0

}  // namespace kelvor
