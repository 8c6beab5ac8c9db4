// Code page 437, the character set of the screen buffer, and Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvor {

// The glyph a text screen shows for the byte. Every byte has a printable
// glyph: 0x01-0x1F are the pictographs (U+263A for 1), 0x7F is U+2302 and
// byte 0 is a blank, so no byte of the buffer reaches a terminal as a
// control character.
char32_t cp437ToUnicode(uint8_t byte);

// The byte for a character typed on the keyboard: printable ASCII as itself,
// the glyphs of 0x80-0xFF as their byte. Control characters, the pictographs
// of 0x01-0x1F and 0x7F, and characters outside the code page give nothing,
// because those codes stand for keys rather than letters.
std::optional<uint8_t> cp437FromUnicode(char32_t ch);

// The bytes as UTF-8, each through the screen's glyph table, so that a
// file for another program shows what the screen shows ("M\x81ller" is
// "Müller") and no byte of a database becomes a control character.
std::string utf8FromCp437(std::string_view bytes);

// A UTF-8 text (a path, kept in the file system's encoding) as screen
// bytes: each character through the code page, '?' for one it lacks and for
// bytes that are not UTF-8.
std::string cp437FromUtf8(std::string_view text);

// One character as UTF-8 (1 to 4 bytes).
void appendUtf8(std::string& out, char32_t ch);

// The capital of a code page 437 letter that has one in the code page:
// a-z, the accented letters (\x81 u-umlaut gives \x9A U-umlaut) and the two
// Greek letters with a capital among the Greek glyphs; every other byte as
// it is. Letters whose capital the code page lacks (a-acute) stay small.
uint8_t cp437Capital(uint8_t byte);

// The small letter whose capital is `byte`, or `byte` when it is none.
uint8_t cp437Small(uint8_t byte);

// A code page 437 text in UTF-8, each byte as the glyph cp437ToUnicode
// gives it; no byte becomes a control character.
std::string cp437ToUtf8(std::string_view text);

// Every byte of a code page 437 text through cp437Capital.
std::string upperCaseCp437(std::string_view text);

}  // namespace kelvor
