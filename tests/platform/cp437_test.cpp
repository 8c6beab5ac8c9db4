/*
 * Tests the conversion between code page 437 bytes and Unicode, and the change of case within the
 * code page. Going to Unicode, every byte has a visible glyph or a space. Coming back, only
 * characters that can stand as typed text are accepted, so the two directions are deliberately not
 * full inverses. The case tests then work on bytes and use the conversions to name the letters.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace kelvor {
namespace {

struct GlyphCase {
  uint8_t byte;
  char32_t glyph;
};

TEST(Cp437, ShowsTheStandardGlyphs) {
  const GlyphCase cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x03, U'\u2665'}, {0x0A, U'\u25D9'},
      {0x0D, U'\u266A'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},
      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9B, U'\u00A2'}, {0xB0, U'\u2591'},
      {0xB3, U'\u2502'}, {0xBA, U'\u2551'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'},
      {0xDB, U'\u2588'}, {0xDC, U'\u2584'}, {0xDF, U'\u2580'}, {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'},
      {0xF8, U'\u00B0'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(cp437ToUnicode(c.byte), c.glyph) << "byte " << int(c.byte);
  }
}

// Walks all 256 bytes to show that none yields a code a terminal would act on, either below the
// space or from 0x7F to 0x9F.
TEST(Cp437, NoByteBecomesAControlCharacter) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = cp437ToUnicode(static_cast<uint8_t>(byte));
    EXPECT_GE(glyph, U' ') << "byte " << byte;
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << "byte " << byte << " is a C1 control";
    // Byte 0 shows as a space, the same glyph as 0x20, so it is left out of the check for repeats.
    // The other 255 glyphs must differ, or the way back would be ambiguous.
    if (byte != 0) {
      EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " repeats a glyph";
    }
  }
}

TEST(Cp437, TypedCharactersComeBackAsTheirByte) {
  for (int byte = 0x20; byte < 256; ++byte) {
    // 0x7F has a glyph, the house, but it is refused on the way back, as the next test checks.
    if (byte == 0x7F) continue;
    EXPECT_EQ(cp437FromUnicode(cp437ToUnicode(static_cast<uint8_t>(byte))), byte) << byte;
  }
}

// Bytes 1 to 0x1F have picture glyphs, but as input those values are control keys. Converting the
// smiling face back to 1 would turn it into Ctrl+A, so such glyphs give no byte at all.
TEST(Cp437, KeyCodesAndForeignCharactersAreNoLetters) {
  for (int byte = 1; byte < 0x20; ++byte) {
    EXPECT_EQ(cp437FromUnicode(cp437ToUnicode(static_cast<uint8_t>(byte))), std::nullopt) << byte;
  }
  EXPECT_EQ(cp437FromUnicode(U'\u2302'), std::nullopt);
  EXPECT_EQ(cp437FromUnicode(U'\t'), std::nullopt);
  EXPECT_EQ(cp437FromUnicode(0x7F), std::nullopt);
  EXPECT_EQ(cp437FromUnicode(U'\u20AC'), std::nullopt);  // the euro sign
  EXPECT_EQ(cp437FromUnicode(U'\U0001F600'), std::nullopt);
}

// Each small letter of the code page with the capital it is shown with in
// "surname in capitals"; a capital the code page lacks leaves the letter
// small.
TEST(Cp437, CapitalsOfEveryLetterThatHasOne) {
  const struct {
    char32_t small;
    char32_t capital;
  } cases[] = {
      {U'a', U'A'},
      {U'z', U'Z'},
      {U'\u00E7', U'\u00C7'},
      {U'\u00FC', U'\u00DC'},
      {U'\u00E9', U'\u00C9'},
      {U'\u00E4', U'\u00C4'},
      {U'\u00E5', U'\u00C5'},
      {U'\u00E6', U'\u00C6'},
      {U'\u00F6', U'\u00D6'},
      {U'\u00F1', U'\u00D1'},
      {U'\u03C3', U'\u03A3'},
      {U'\u03C6', U'\u03A6'},
      // no capital in the code page
      {U'\u00E1', U'\u00E1'},
      {U'\u00E2', U'\u00E2'},
      {U'\u00E8', U'\u00E8'},
      {U'\u00EF', U'\u00EF'},
      {U'\u00F4', U'\u00F4'},
      {U'\u00FA', U'\u00FA'},
      {U'\u00FF', U'\u00FF'},
      {U'\u00DF', U'\u00DF'},
      {U'\u03C0', U'\u03C0'},
      {U'\u00B5', U'\u00B5'},
      // not letters, and capitals already
      {U'1', U'1'},
      {U'-', U'-'},
      {U'\u00DC', U'\u00DC'},
      {U'\u2591', U'\u2591'},
  };
  for (const auto& c : cases) {
    const auto small = cp437FromUnicode(c.small);
    // Must stop the test on failure, because the next line dereferences the value.
    ASSERT_TRUE(small.has_value()) << static_cast<uint32_t>(c.small);
    EXPECT_EQ(cp437ToUnicode(cp437Capital(*small)), c.capital) << static_cast<uint32_t>(c.small);
  }
  // The bytes 0x81, 0x86 and 0x94 become 0x9A, 0x8F and 0x99, while the comma and the blank pass
  // through unchanged.
  EXPECT_EQ(upperCaseCp437("M\x81ller, \x86ngstr\x94m"), "M\x9ALLER, \x8FNGSTR\x99M");
}

// Holds only if no two small letters share a capital: 0x81 goes to 0x9A and must come back as
// 0x81. Taking the capital twice must also change nothing more.
TEST(Cp437, SmallLetterUndoesTheCapital) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<uint8_t>(byte);
    const uint8_t capital = cp437Capital(b);
    if (capital != b) {
      EXPECT_EQ(cp437Small(capital), b) << byte;
    }
    EXPECT_EQ(cp437Capital(cp437Capital(b)), capital) << byte;
  }
}

}  // namespace
}  // namespace kelvor
