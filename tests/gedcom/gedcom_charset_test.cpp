/*
 * Pins down how GEDCOM text in several character sets ends up in code page 437. Short byte strings
 * go to chooseCharset, which picks a set from the declared name and the bytes, to Cp437Converter,
 * which converts and counts what it replaced, and to utf16ToUtf8, which prepares two-byte text.
 * Expected results of the conversion are raw code page 437 bytes, so \x82 stands for é.
 */
#include "gedcom/gedcom_charset.h"

#include <gtest/gtest.h>

#include "platform/unicode_text.h"

namespace kelvor::gedcom {
namespace {

// Some literals are split because a C++ hex escape takes in every hex digit that follows: \xFFb
// would be one escape, not the byte FF and the letter b.
TEST(GedcomCharset, ConvertsToCodePage437) {
  struct Case {
    const char* label;
    Charset charset;
    std::string input;
    std::string expected;
    // Counts characters that had to change, not letters written: Þœ becomes the four letters Thoe
    // and counts 2. Curly quotes made straight count as well, but a no-break space turned into a
    // blank counts 0.
    int64_t replaced;
  } cases[] = {
      {"UTF-8 precomposed", Charset::Utf8, "\xC3\xA9\xC3\xBC\xC3\xB1\xC3\x85", "\x82\x81\xA4\x8F",
       0},
      {"UTF-8 mark after letter", Charset::Utf8, "u\xCC\x88", "\x81", 0},
      {"UTF-8 two marks", Charset::Utf8, "u\xCC\x88\xCC\x84", "u", 1},
      {"UTF-8 letter CP437 lacks", Charset::Utf8, "\xC5\x81\xC5\xA1\xC4\x8D", "Lsc", 3},
      {"UTF-8 two-letter fallback", Charset::Utf8, "\xC3\x9E\xC5\x93", "Thoe", 2},
      {"UTF-8 punctuation", Charset::Utf8,
       "\xE2\x80\x9C"
       "A\xE2\x80\x9D \xE2\x80\x93",
       "\"A\" -", 3},
      {"UTF-8 outside Latin", Charset::Utf8, "\xE6\x9D\xB1", "?", 1},
      {"UTF-8 invalid bytes", Charset::Utf8,
       "a\xFF"
       "b\xC3",
       "a?b?", 2},
      {"UTF-8 overlong slash", Charset::Utf8, "\xC0\xAF", "??", 2},
      {"UTF-8 mark with no letter", Charset::Utf8,
       "\xCC\x81"
       "a",
       "a", 1},
      {"UTF-8 no-break space", Charset::Utf8,
       "a\xC2\xA0"
       "b",
       "a b", 0},
      {"UTF-8 Greek beta as eszett", Charset::Utf8, "\xCE\xB2", "\xE1", 0},
      {"tab and control", Charset::Ascii, "a\tb\x01", "a b?", 1},
      {"UTF-8 tab, DEL and a control, with marks", Charset::Utf8, "\t\xCC\x81x\x7F\x01\xCC\x88",
       " x??", 3},
      {"ANSEL mark before letter", Charset::Ansel,
       "\xE8u\xE1"
       "a\xEA"
       "A\xF0"
       "C\xE4n",
       "\x81\x85\x8F\x80\xA4", 0},
      {"ANSEL special letters", Charset::Ansel, "\xA5\xB5\xC7\xCF\xA2\xA1\xB1\xA4",
       "\x92\x91\xE1\xE1OLlTh", 4},
      {"ANSEL mark at the end", Charset::Ansel, "a\xE2", "a", 1},
      {"ANSEL undefined byte", Charset::Ansel, "a\x9F", "a?", 1},
      {"ANSEL control function", Charset::Ansel,
       "a\x88"
       "b",
       "ab", 0},
      {"CP1252", Charset::Cp1252, "\xE9\xFC\xC5\x8A\x80", "\x82\x81\x8FSEUR", 2},
      {"CP1252 undefined byte", Charset::Cp1252, "\x81", "?", 1},
      {"CP437 passes", Charset::Cp437, "\x82\x81\xE1\x9B", "\x82\x81\xE1\x9B", 0},
      {"ASCII high byte", Charset::Ascii, "a\xE9", "a?", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The number of replaced characters is read from the converter itself, so each case gets a new
    // one and starts from zero.
    Cp437Converter converter(c.charset);
    EXPECT_EQ(converter.convert(c.input), c.expected);
    // A letter that loses several marks counts once: u with a diaeresis and a macron comes out as
    // plain u with a count of 1.
    EXPECT_EQ(converter.replacedCharacters(), c.replaced);
  }
}

// A list of code page 437 writes a UTF-8 text of the family tree as the
// conversion into a PAF database wrote it, control characters aside.
TEST(GedcomCharset, AListWritesAUtf8TextAsTheConversionDoes) {
  for (const char* text : {"Łódź, Województwo łódzkie, Polska", "Lefe\u0300vre È Ś", "小明 王",
                           "Œuvre Þór “Jr.” – Sir…", "Straße Σίσυφος β μ\u00A0x",
                           "\u0301a\xFF"
                           "b\xC3",
                           "u\u0308\u0304 \u263A"}) {
    Cp437Converter converter(Charset::Utf8);
    EXPECT_EQ(cp437FromUtf8Plain(text), converter.convert(text)) << text;
  }
}

// A declaration of a known set other than ASCII stands in these cases. When it is missing,
// unknown, or ASCII beside bytes above 127, the bytes decide: valid UTF-8 gives Utf8, a lone \xE9
// gives Cp1252, and \xE2 before an e gives Ansel.
TEST(GedcomCharset, ChoosesFromDeclarationAndBytes) {
  struct Case {
    const char* declared;
    std::string body;
    Charset charset;
    // True when the choice must carry a note. Plain ASCII without a declaration needs none, as
    // there is nothing in doubt.
    bool guessed;
  } cases[] = {
      {"ANSEL",
       "Ren\xE2"
       "e",
       Charset::Ansel, false},
      {"UTF-8", "Ren\xC3\xA9", Charset::Utf8, false},
      {"utf8", "x", Charset::Utf8, false},
      {"UNICODE", "x", Charset::Utf8, false},
      {"ANSI", "\xE9", Charset::Cp1252, false},
      {"WINDOWS", "\xE9", Charset::Cp1252, false},
      {"CP1252", "\xE9", Charset::Cp1252, false},
      {"IBMPC", "\x82", Charset::Cp437, false},
      {"IBM PC", "\x82", Charset::Cp437, false},
      {"ASCII", "plain", Charset::Ascii, false},
      {"ASCII", "Ren\xC3\xA9", Charset::Utf8, true},
      {"ASCII", "Ren\xE9", Charset::Cp1252, true},
      {"", "plain", Charset::Ascii, false},
      {"", "Ren\xC3\xA9", Charset::Utf8, true},
      {"",
       "Ren\xE2"
       "e",
       Charset::Ansel, true},
      {"KLINGON", "Ren\xE9", Charset::Cp1252, true},
      {"KLINGON", "Ren\xC3\xA9", Charset::Utf8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.declared) + " / " + c.body);
    CharsetChoice choice = chooseCharset(c.declared, c.body);
    EXPECT_EQ(choice.charset, c.charset);
    EXPECT_EQ(!choice.note.empty(), c.guessed) << choice.note;
  }
}

// The second argument is true for big-endian input. The explicit lengths matter because a string
// built from the literal alone would end at its first zero byte.
TEST(GedcomCharset, Utf16BecomesUtf8) {
  EXPECT_EQ(utf16ToUtf8(std::string("A\0\xE9\0", 4), false), "A\xC3\xA9");
  EXPECT_EQ(utf16ToUtf8(std::string("\0A\0\xE9", 4), true), "A\xC3\xA9");
  // The units D83D and DE00 are a surrogate pair: 10000 + (3D shifted left by 10) + 200 gives
  // U+1F600 in hex. In the next check the same high surrogate has no partner, so it becomes
  // U+FFFD, and the A after it is still read.
  EXPECT_EQ(utf16ToUtf8(std::string("\x3D\xD8\x00\xDE", 4), false), "\xF0\x9F\x98\x80");
  EXPECT_EQ(utf16ToUtf8(std::string("\x3D\xD8"
                                    "A\0",
                                    4),
                        false),
            "\xEF\xBF\xBD"
            "A");
  EXPECT_EQ(utf16ToUtf8(std::string("A\0B", 3), false), "A");  // odd byte dropped
}

}  // namespace
}  // namespace kelvor::gedcom
