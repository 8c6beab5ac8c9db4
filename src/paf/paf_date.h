// PAF's 4-byte packed dates, the date key of a selected event and its text.
//
// Bytes 1-3 form a 24-bit big-endian bit string: year in bits 1-12, month in
// bits 13-17 (13 is "SEE NOTE"), day in bits 18-22, qualifier in bits 23-24
// ("00" before, "01" about, "10" none, "11" after). Byte 4 is ignored. So
// 12 JAN 1900 is 76 C0 B2 00, and comparing dates byte by byte orders them
// chronologically.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// Bit-string helpers of the two conversions.
std::string byteToBits(uint8_t value);        // 8 characters, most significant first
int32_t bitsToNumber(std::string_view bits);  // last character least significant
uint16_t bitsToWord(std::string_view bits);   // last 16 characters count; not "1" is 0

}  // namespace kelvor
