// The capitals of names by Unicode's rules, through ICU in its own module,
// loaded by the first text that is not ASCII alone; and the texts of the
// lists of code page 437, each character as its glyph or its plain letter.
#include "platform/unicode_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/cp437.h"
#include "platform/loadable_module.h"
#include "platform/unicode_module.h"
#include "support/temp_dir.h"

namespace kelvor {
namespace {

struct TextCase {
  const char* what;
  std::string text;
  std::string expected;
};

const TextCase kCapitalCases[] = {
    {"French", "Lefèvre", "LEFÈVRE"},
    {"Spanish", "Núñez", "NÚÑEZ"},
    {"Polish", "Wałęsa", "WAŁĘSA"},
    {"sharp s", "Straße", "STRASSE"},
    {"ligature", "\uFB01eld", "FIELD"},
    {"small digraph", "ǆ", "Ǆ"},
    {"titlecase digraph", "ǅemal", "ǄEMAL"},
    {"Greek, accents and final sigma", "Σίσυφος", "ΣΊΣΥΦΟΣ"},
    {"Cyrillic", "Чайковский", "ЧАЙКОВСКИЙ"},
    {"CJK unchanged", "小明 王", "小明 王"},
    {"CJK among Latin", "王 li", "王 LI"},
    {"Turkish dotless i in the root locale", "Işıklı", "IŞIKLI"},
    {"Turkish dotted capital I kept", "İzmir", "İZMIR"},
    {"ASCII", "de Medici", "DE MEDICI"},
    {"ASCII punctuation and digits", "O'Brien-Smith 3rd", "O'BRIEN-SMITH 3RD"},
    {"the empty text", "", ""},
    {"a Latin-1 byte kept", "Lef\xE8vre", "LEF\xE8VRE"},
    {"a sequence cut short at the end", "Wa\xC5", "WA\xC5"},
    {"a lead byte without its continuation", "\xC3(a", "\xC3(A"},
    {"invalid bytes among letters", "ł\xFF\xFEz", "Ł\xFF\xFEZ"},
    {"a surrogate's bytes kept", "a\xED\xA0\x80z", "A\xED\xA0\x80Z"},
};

TEST(UpperCaseText, GivesTheCapitalsOfUnicodesRules) {
  for (const TextCase& c : kCapitalCases) {
    EXPECT_EQ(upperCaseText(c.text), c.expected) << c.what;
  }
}

TEST(UpperCaseText, AnEmbeddedZeroByteIsKept) {
  EXPECT_EQ(upperCaseText(std::string("ł\0a", 4)), std::string("Ł\0A", 4));
  EXPECT_EQ(upperCaseText(std::string("a\0b", 3)), std::string("A\0B", 3));
}

// Whether the process has the file mapped.
bool mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  return text.find(library) != std::string::npos;
}

// Runs `check` in a process of its own, started afresh (a module once
// loaded stays for the life of a process, whatever test loaded it); the
// words it returns are a failure, shown from the child's standard error.
void inFreshProcess(const std::function<std::string()>& check) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string failure = check();
        std::fputs(failure.c_str(), stderr);
        std::exit(failure.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

// The tests themselves link libical, and ICU with it: here the module
// shows what is loaded (the program's own libraries are checked in
// tests/shell/module_loading_test.cpp).
TEST(UpperCaseText, IcuIsLoadedByTheFirstTextThatIsNotAscii) {
  inFreshProcess([] {
    std::string failure;
    if (upperCaseText("Smith") != "SMITH" || upperCaseText("de Medici") != "DE MEDICI") {
      failure += "the ASCII capitals are wrong\n";
    }
    if (cp437FromUtf8Plain("Łódź") !=
        "L\xA2"
        "dz")
      failure += "Łódź is wrong in code page 437\n";
    if (mapped("libkelvor-unicode.so")) failure += "ASCII texts loaded the module\n";
    if (upperCaseText("Wałęsa") != "WAŁĘSA") failure += "Wałęsa is not WAŁĘSA\n";
    if (!mapped("libkelvor-unicode.so")) failure += "Wałęsa did not load the module\n";
    return failure;
  });
}

TEST(UpperCaseText, WithoutItsModuleOnlyAsciiLettersAreCapitalised) {
  inFreshProcess([] {
    testing::TempDir empty;
    ModuleDirectoryForTests directory(empty.path());
    std::string failure;
    const std::string first = upperCaseText("Wałęsa, Straße ǆ");
    if (first != "WAłęSA, STRAßE ǆ") failure += "without ICU: " + first + "\n";
    // Not looked for again: the answer stays the same once the module
    // could be found.
    ModuleDirectoryForTests build(std::string(KELVOR_BUILD_DIR) + "/lib/kelvor");
    const std::string again = upperCaseText("Lefèvre \xFF");
    if (again != "LEFèVRE \xFF") failure += "later: " + again + "\n";
    if (mapped("libkelvor-unicode.so")) failure += "the module is loaded\n";
    return failure;
  });
}

TEST(UnicodeModule, AMissingModuleIsNamedWithTheLoadersReason) {
  {
    testing::TempDir empty;
    ModuleDirectoryForTests directory(empty.path());
    const StatusOr<const UnicodeModule*> missing = unicodeModule();
    ASSERT_FALSE(missing.isOk());
    const std::string& words = missing.status().message();
    EXPECT_EQ(words.rfind("Unicode case mapping needs libkelvor-unicode.so: ", 0), 0u) << words;
    EXPECT_NE(words.find("cannot open shared object file"), std::string::npos) << words;
  }
  const StatusOr<const UnicodeModule*> found = unicodeModule();
  ASSERT_TRUE(found.isOk()) << found.status().message();
  std::string capitals = "x";
  EXPECT_TRUE(found.value()->appendUpperCase("Łódź", capitals));
  EXPECT_EQ(capitals, "xŁÓDŹ");
}

const TextCase kCp437Cases[] = {
    {"Polish: a plain letter, a glyph, a plain letter", "Łódź",
     "L\xA2"
     "dz"},
    {"CJK", "小明", "??"},
    {"E grave has no glyph", "È", "E"},
    {"E acute has its glyph", "É", "\x90"},
    {"S acute", "Ś", "S"},
    {"a letter and its combining mark as the code page's one", "Lefe\u0300vre", "Lef\x8Avre"},
    {"a letter and a mark the code page lacks together", "Wa\u0328sa", "Wasa"},
    {"sharp s and Greek", "Straße Σίσυφος",
     "Stra\xE1"
     "e \xE4?\xE5?\xED??"},
    {"two letters for one", "Œuvre Þór", "OEuvre Th\xA2r"},
    {"punctuation the code page lacks", "“Jr.” – Sir…", "\"Jr.\" - Sir..."},
    {"a look-alike glyph", "β μ", "\xE1 \xE6"},
    {"a no-break space", "de\u00A0Medici", "de Medici"},
    {"ASCII as it is, its controls too", "a\tb\x01~\x7F", "a\tb\x01~\x7F"},
    {"pictographs of the low bytes are not made", "\u263A\u2302", "??"},
    {"a byte that is not UTF-8",
     "a\xFF"
     "b\xC3",
     "a?b?"},
    {"an overlong form", "\xC0\xAF", "??"},
    {"the empty text", "", ""},
};

TEST(Cp437FromUtf8Plain, GivesTheGlyphElseThePlainLetterElseAQuestionMark) {
  for (const TextCase& c : kCp437Cases) {
    EXPECT_EQ(cp437FromUtf8Plain(c.text), c.expected) << c.what;
  }
}

// Every character beyond ASCII, alone and after a letter: nothing that a
// list would write as a control character.
TEST(Cp437FromUtf8Plain, NoCharacterBeyondAsciiGivesAControlCharacter) {
  for (char32_t ch = 0x80; ch <= 0x10FFFF; ++ch) {
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;
    std::string text = "a";
    appendUtf8(text, ch);
    for (char byte : cp437FromUtf8Plain(text)) {
      const auto b = static_cast<unsigned char>(byte);
      ASSERT_FALSE(b < 0x20 || b == 0x7F)
          << "U+" << std::hex << uint32_t(ch) << " gives " << int(b);
    }
  }
}

}  // namespace
}  // namespace kelvor
