// Texts of any script, in UTF-8, as the calendar outputs and the lists of a
// family tree show them.
#pragma once

#include <string>
#include <string_view>

namespace kelvor {

// The text in capitals, letter by letter of its own script ("Wałęsa" is
// "WAŁĘSA"); scripts without capitals ("王") stay as they are.
std::string upperCaseText(std::string_view utf8);

// The text in code page 437, for the lists that stay in it: each character
// through the code page, plain, without any marks of a screen glyph.
std::string cp437FromUtf8Plain(std::string_view utf8);

}  // namespace kelvor
