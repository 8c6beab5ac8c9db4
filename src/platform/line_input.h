// Ordinary line input with echo, as used for the directory, file-name and RIN
// prompts: printable characters are echoed, Backspace corrects, Enter ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace kelvor {

// Writes the prompt at the cursor, then reads one line. Keys without a
// character and control characters other than Backspace and Enter are
// ignored. The line may be longer than the room left on the row: the field
// then shows its end. At most maxLength bytes are taken.
std::string readLine(Console& console, std::string_view prompt, size_t maxLength = 255);

// The same, except that Esc leaves the question: nothing then.
std::optional<std::string> readLineUnlessEsc(Console& console, std::string_view prompt,
                                             size_t maxLength = 255);

}  // namespace kelvor
