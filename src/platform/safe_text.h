// Text on its way to a terminal: bytes of a database, a file name or a
// message could hold terminal commands (ESC ] 0 ; ... BEL retitles the
// window, ESC ] 52 ; ... writes the clipboard). Every control character but
// the line ends is replaced by '?', so the terminal only ever shows text.
#pragma once

#include <string>
#include <string_view>

namespace kelvor {

// Replaces the C0 controls but '\n' (and '\r' when `keepCarriageReturn`),
// DEL, and the C1 controls written in UTF-8 (U+0080 to U+009F).
std::string withoutControls(std::string_view text, bool keepCarriageReturn = false);

}  // namespace kelvor
