#include "paf/paf_date.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstring>

namespace kelvor {

namespace {

// Writes `value` as `width` binary digits at 1-based position `pos`: a digit
// is 1 only when value div 2^k is exactly 1, so a value too large for the
// width writes all zeros.
void writeBinary(std::string& bits, size_t pos, int width, int32_t value) {
  for (int k = width - 1; k >= 0; --k) {
    int32_t power = int32_t{1} << k;
    char digit = '0';
    if (value / power == 1) {
      digit = '1';
      value -= power;
    }
    bits[pos - 1 + static_cast<size_t>(width - 1 - k)] = digit;
  }
}

// Reads the leading decimal digits of text; 0 when there are none. Values
// are capped so that a long run of digits cannot overflow.
int32_t leadingNumber(std::string_view text) {
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value > 100000000 ? value : value * 10 + (c - '0');
  }
  return value;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

PafDate encodePafDate(std::string_view input) {
  std::string s(input);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string bits(24, '0');

  size_t dayStart = 0;
  while (dayStart < s.size() && !isDigit(s[dayStart])) ++dayStart;
  size_t dayEnd = dayStart < s.size() ? s.find(' ', dayStart) : std::string::npos;

  int32_t day = 0;
  size_t yearSearch = std::string::npos;
  if (dayStart < s.size() && dayEnd != std::string::npos) {
    day = leadingNumber(std::string_view(s).substr(dayStart, dayEnd - dayStart));
    yearSearch = dayEnd + 1;
  } else if (dayStart < s.size()) {
    // No blank after the first number: it is taken as the year, day 0.
    yearSearch = dayStart;
  }
  writeBinary(bits, 18, 5, day);

  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  int month = 0;
  for (int m = 0; m < 12 && month == 0; ++m) {
    if (s.find(kMonths[m]) != std::string::npos) month = m + 1;
  }
  if (month == 0 &&
      (s.find("SEENOTE") != std::string::npos || s.find("SEE NOTE") != std::string::npos)) {
    month = 13;
  }
  writeBinary(bits, 13, 5, month);

  int32_t year = 0;
  if (yearSearch != std::string::npos) {
    size_t yearStart = yearSearch;
    while (yearStart < s.size() && !isDigit(s[yearStart])) ++yearStart;
    if (yearStart < s.size()) year = leadingNumber(std::string_view(s).substr(yearStart));
  }
  writeBinary(bits, 1, 12, year);

  std::string qualifier = "10";
  if (s.find("BEF") != std::string::npos) {
    qualifier = "00";
  } else if (s.find("ABT") != std::string::npos) {
    qualifier = "01";
  } else if (s.find("AFT") != std::string::npos) {
    qualifier = "11";
  }
  bits.replace(22, 2, qualifier);

  PafDate out{};
  for (int i = 0; i < 3; ++i) {
    out[static_cast<size_t>(i)] = static_cast<uint8_t>(
        bitsToWord(std::string_view(bits).substr(8 * static_cast<size_t>(i), 8)));
  }
  out[3] = 0;
  return out;
}

std::string monthAbbreviation(int32_t month) {
  static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (month < 1 || month > 12) return {};
  return kNames[month - 1];
}

std::string formatDateKey(DateKey key) {
  char text[kLongestDateKeyText];
  return std::string(text, writeDateKey(key, text));
}

namespace {

// "00" to "99", and the day columns of days 0 to 99: a blank before a
// single digit.
constexpr std::array<char, 200> twoDigitTable(char leadingZero) {
  std::array<char, 200> table{};
  for (int n = 0; n < 100; ++n) {
    table[static_cast<size_t>(2 * n)] = n < 10 ? leadingZero : static_cast<char>('0' + n / 10);
    table[static_cast<size_t>(2 * n + 1)] = static_cast<char>('0' + n % 10);
  }
  return table;
}
constexpr std::array<char, 200> kTwoDigitArray = twoDigitTable('0');
constexpr std::array<char, 200> kDayColumnArray = twoDigitTable(' ');
constexpr const char* kTwoDigits = kTwoDigitArray.data();
constexpr const char* kDayColumns = kDayColumnArray.data();

}  // namespace

char* writeDateKey(DateKey key, char* out) {
  static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int32_t month = key / 1000000;
  const int32_t rest = key % 1000000;
  const int32_t day = rest / 10000;
  const int32_t year = rest % 10000;
  static constexpr char kDigits[] = "0123456789";
  if (month >= 1 && month <= 12 && day >= 0 && year >= 0) {
    // The keys of real dates, the lines of every report: digits by hand,
    // two at a time from a table.
    std::memcpy(out, kDayColumns + 2 * day, 2);
    out[2] = ' ';
    std::memcpy(out + 3, kNames[month - 1], 3);
    out[6] = ' ';
    out += 7;
    if (year >= 1000) {
      std::memcpy(out, kTwoDigits + 2 * (year / 100), 2);
      std::memcpy(out + 2, kTwoDigits + 2 * (year % 100), 2);
      return out + 4;
    }
    if (year >= 100) *out++ = kDigits[year / 100 % 10];
    if (year >= 10) *out++ = kDigits[year / 10 % 10];
    *out++ = kDigits[year % 10];
    return out;
  }
  // Within kLongestDateKeyText whatever the key: a day of at most three
  // characters ("-99"), a year of at most five ("-9999").
  char dayText[4];
  const char* dayEnd = std::to_chars(dayText, dayText + sizeof dayText, day).ptr;
  const bool named = month >= 1 && month <= 12;
  // The day right-aligned in two columns before a month name.
  if ((dayEnd - dayText) + 1 + (named ? 3 : 0) < 6) *out++ = ' ';
  out = std::copy(static_cast<const char*>(dayText), dayEnd, out);
  *out++ = ' ';
  if (named) out = std::copy_n(kNames[month - 1], 3, out);
  *out++ = ' ';
  return std::to_chars(out, out + 5, year).ptr;
}

char* writeRightAligned(char* out, int32_t number, int width) {
  // The RIN and MRIN columns, the common case: the six digits with their
  // leading zeros made in a register (the first character in the lowest
  // byte), the leading zeros turned into blanks, and eight bytes stored.
  if constexpr (std::endian::native == std::endian::little) {
    if (number >= 0 && number < (width == 5 ? 100000 : 1000000) && (width == 5 || width == 6)) {
      const auto n = static_cast<uint32_t>(number);
      const auto pair = [](uint32_t twoDigits) {
        uint16_t text;
        std::memcpy(&text, kTwoDigits + 2 * twoDigits, 2);
        return uint64_t{text};
      };
      uint64_t text = pair(n / 10000) | pair(n / 100 % 100) << 16 | pair(n % 100) << 32;
      if (width == 5) text >>= 8;
      const int digits = 1 + (n >= 10) + (n >= 100) + (n >= 1000) + (n >= 10000) + (n >= 100000);
      const uint64_t blanks = (uint64_t{1} << (8 * (width - digits))) - 1;
      text = (text & ~blanks) | (0x2020202020202020u & blanks);
      std::memcpy(out, &text, 8);
      return out + width;
    }
  }
  char digits[11];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  for (auto pad = width - (end - digits); pad > 0; --pad) *out++ = ' ';
  return std::copy(static_cast<const char*>(digits), end, out);
}

std::string byteToBits(uint8_t value) {
  std::string bits(8, '0');
  for (int i = 0; i < 8; ++i) {
    if (value & (0x80 >> i)) bits[static_cast<size_t>(i)] = '1';
  }
  return bits;
}

int32_t bitsToNumber(std::string_view bits) {
  int32_t value = 0;
  for (char c : bits) value = value * 2 + (c == '1' ? 1 : 0);
  return value;
}

uint16_t bitsToWord(std::string_view bits) {
  if (bits.size() > 16) bits = bits.substr(bits.size() - 16);
  uint16_t value = 0;
  size_t pad = 16 - bits.size();
  for (size_t i = 0; i < bits.size(); ++i) {
    if (bits[i] == '1') value = static_cast<uint16_t>(value | (0x8000 >> (pad + i)));
  }
  return value;
}

}  // namespace kelvor
