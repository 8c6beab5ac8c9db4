// Texts of Unicode: the capitals of a name by Unicode's rules, and a text
// for the lists of code page 437. The capitals need ICU, which lives in a
// module of its own (platform/unicode_module.h) loaded by the first text
// that is not ASCII alone, so that a run on a PAF database never loads it.
// Both may be called from several threads at once.
#pragma once

#include <string>
#include <string_view>

namespace kelvor {

// The capitals of a UTF-8 text by Unicode's rules (ICU's root locale): "Lefèvre" gives "LEFÈVRE",
// "Wałęsa" "WAŁĘSA", "Straße" "STRASSE"; a text of ASCII only is done without loading ICU. A byte
// that is not UTF-8 is kept as it is. When ICU cannot be loaded, ASCII letters are capitalised and
// the rest is kept.
std::string upperCaseText(std::string_view utf8);

// The code page 437 bytes of a UTF-8 text, as the lists of code page 437 show it: each character
// its glyph of the code page, else its letter without its marks ("Ł" gives "L", "Ś" gives "S", "È"
// gives "E"), else "?"; a byte that is not UTF-8 gives "?". No control character is produced except
// those in the text's ASCII (which the lists treat as today).
std::string cp437FromUtf8Plain(std::string_view utf8);

}  // namespace kelvor
