#include "paf/paf_date.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

namespace kelvor {
namespace {

TEST(PafDate, DecodesTheWorkedExample) {
  EXPECT_EQ(decodePafDate(PafDate{0x76, 0xC0, 0xB2, 0x00}), (DecodedDate{12, 1, 1900}));
  EXPECT_TRUE(decodePafDate(PafDate{0, 0, 0, 0}).empty());
}

struct EncodeCase {
  const char* text;
  PafDate bytes;
};

TEST(PafDate, EncodesTypedDates) {
  const EncodeCase cases[] = {
      {"12 jan 1900", {0x76, 0xC0, 0xB2, 0x00}},
      {"12 JAN 1900", {0x76, 0xC0, 0xB2, 0x00}},
      {"BEF 12 JAN 1900", {0x76, 0xC0, 0xB0, 0x00}},
      {"ABT 12 JAN 1900", {0x76, 0xC0, 0xB1, 0x00}},
      {"AFT 12 JAN 1900", {0x76, 0xC0, 0xB3, 0x00}},
      {"BEF ABT AFT 12 JAN 1900", {0x76, 0xC0, 0xB0, 0x00}},
  };
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(encodePafDate(c.text), c.bytes) << c.text;
  }
}

struct RoundTripCase {
  const char* text;
  DecodedDate decoded;
};

TEST(PafDate, EncodedTextsDecodeToTheirParts) {
  const RoundTripCase cases[] = {
      {"12 JAN", {12, 1, 0}},
      {"35 MAR 1900", {0, 3, 1900}},
      {"12 MAR 5000", {12, 3, 0}},
      {"3 DEC JAN 1950", {3, 1, 1950}},  // JAN comes first in month order
      {"1 SEE NOTE 1900", {1, 0, 1900}},
      {"5 MAY 1700/01", {5, 5, 1700}},
      {"1900", {0, 0, 1900}},
      {"ABT 1900", {0, 0, 1900}},
      {"JAN 1900", {0, 1, 1900}},
      {"no digits", {0, 0, 0}},
  };
  for (const RoundTripCase& c : cases) {
    EXPECT_EQ(decodePafDate(encodePafDate(c.text)), c.decoded) << c.text;
  }
}

TEST(PafDate, QualifierDoesNotChangeTheDecodedDate) {
  EXPECT_EQ(decodePafDate(encodePafDate("ABT 12 JAN 1900")),
            decodePafDate(encodePafDate("12 JAN 1900")));
}

TEST(PafDate, FormatsDateKeysInFixedColumns) {
  EXPECT_EQ(formatDateKey(makeDateKey({23, 1, 1999})), "23 Jan 1999");
  EXPECT_EQ(formatDateKey(makeDateKey({5, 1, 1999})), " 5 Jan 1999");
  EXPECT_EQ(formatDateKey(makeDateKey({5, 12, 1999})), " 5 Dec 1999");
  EXPECT_EQ(formatDateKey(makeDateKey({5, 1, 999})), " 5 Jan 999");
  EXPECT_EQ(formatDateKey(makeDateKey({5, 1, 0})), " 5 Jan 0");
}

// A damaged TEMP.DAT may hold any number as a key: the text stays within
// kLongestDateKeyText, the day right-aligned before a month name only.
TEST(PafDate, AnyKeyFitsTheLongestDateText) {
  struct Case {
    DateKey key;
    const char* text;
  };
  const Case cases[] = {
      {INT32_MIN, " -48  -3648"},
      {INT32_MAX, " 48  3647"},
      {0, " 0  0"},
      {-1, " 0  -1"},
      {-12319999, " -31  -9999"},
      {12319999, "31 Dec 9999"},
      {13010500, " 1  500"},
      {990000, " 99  0"},
      {1000000, " 0 Jan 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatDateKey(c.key), c.text) << c.key;
    char text[kLongestDateKeyText];
    EXPECT_EQ(std::string(text, writeDateKey(c.key, text)), c.text) << c.key;
  }
  // Every day and month of years of one to four digits, as "%2d %s %d".
  for (int32_t year : {0, 7, 57, 999, 1000, 1990, 9999}) {
    for (int32_t month = 1; month <= 12; ++month) {
      for (int32_t day = 0; day <= 99; ++day) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%2d %s %d", day, monthAbbreviation(month).c_str(),
                      year);
        ASSERT_EQ(formatDateKey(month * 1000000 + day * 10000 + year), expected);
      }
    }
  }
}

// The RIN and MRIN columns: as "%*d" for every width a line uses, a number
// longer than its width taking the room it needs.
TEST(PafDate, RightAlignedNumbersAreWhatPrintfWrites) {
  const int32_t numbers[] = {0,     7,      10,        99,        100,       9999,      12345,
                             99999, 100000, 1234567,   9999999,   10000000,  99999999,  100000000,
                             -1,    -99999, INT32_MAX, INT32_MIN, 123456789, 1000000000};
  for (int width : {0, 1, 5, 6, 8, 9, 12}) {
    for (int32_t number : numbers) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "%*d", width, number);
      char text[32];
      EXPECT_EQ(std::string(text, writeRightAligned(text, number, width)), expected)
          << number << " in " << width;
    }
  }
  // A negative width pads nothing.
  char text[16];
  EXPECT_EQ(std::string(text, writeRightAligned(text, 42, -3)), "42");
}

// The columns of 5 and 6 and the number without padding, made in a
// register: every number they hold, and those on either side, as printf
// writes them.
TEST(PafDate, NumberColumnsAreWhatPrintfWrites) {
  const auto check = [](int32_t number) {
    char five[5 + 8];
    char six[6 + 8];
    char expected[32];
    std::snprintf(expected, sizeof expected, "%5d", number);
    ASSERT_EQ(std::string(five, writeNumberColumn<5>(five, number)), expected) << number;
    std::snprintf(expected, sizeof expected, "%6d", number);
    ASSERT_EQ(std::string(six, writeNumberColumn<6>(six, number)), expected) << number;
    char plain[11 + 8];
    std::snprintf(expected, sizeof expected, "%d", number);
    ASSERT_EQ(std::string(plain, writeNumber(plain, number)), expected) << number;
  };
  for (int32_t number = -1000; number <= 101000; ++number) check(number);
  for (int32_t number = 101000; number <= 1001000; number += 7) check(number);
  for (const int32_t number : {999999, 1000000, 1000001}) check(number);
  for (const int32_t number : {INT32_MAX, INT32_MIN, 99999999, -99999}) check(number);
}

TEST(PafDate, MonthAbbreviations) {
  EXPECT_EQ(monthAbbreviation(1), "Jan");
  EXPECT_EQ(monthAbbreviation(12), "Dec");
  EXPECT_EQ(monthAbbreviation(0), "");
  EXPECT_EQ(monthAbbreviation(13), "");
}

TEST(PafDate, BitStrings) {
  EXPECT_EQ(byteToBits(0xB2), "10110010");
  EXPECT_EQ(bitsToNumber("01100"), 12);
  EXPECT_EQ(bitsToWord("1"), 1);
  EXPECT_EQ(bitsToWord("11111111111111110"), 0xFFFE);
  EXPECT_EQ(bitsToWord("1x1"), 5);
}

TEST(PafDate, MonthCodesAboveTwelveDecodeAsNoMonth) {
  // month code 13 ("SEE NOTE") and 15
  EXPECT_EQ(decodePafDate(PafDate{0x76, 0xC6, 0x80, 0}).month, 0);
  EXPECT_EQ(decodePafDate(PafDate{0x76, 0xC7, 0x80, 0}).month, 0);
}

}  // namespace
}  // namespace kelvor
