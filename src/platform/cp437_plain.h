// Texts in code page 437 as plainly as the code page allows: what it lacks
// as the plain letters of it ("Ł" as "L"), so that a name from a file in
// Unicode still reads as that name on a list of code page 437.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvor {

// Appends the code page 437 bytes of a text's code points, each letter with
// the combining marks that follow it: the code page's one character for the
// two ("e" and U+0301 as \x82), else the letter's own glyph or one of the
// same look ("β" as "ß", \xE1), else its plain letters ("Ł" as
// "L", "Œ" as "OE", U+2026 as "..."), else "?". ASCII stays as it is,
// control characters too; a mark with no letter before it gives nothing.
// Returns how many characters were not written as themselves: marks left
// out, plain letters and "?".
int64_t appendCp437Plain(const std::vector<char32_t>& text, std::string& out);

}  // namespace kelvor
