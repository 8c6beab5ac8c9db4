// UTF-8 as the readers of files see it, a character at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace kelvor {

// Decodes one UTF-8 sequence at `at`; returns its length, 0 when invalid.
// Well-formed only: no overlong form, no surrogate, nothing past U+10FFFF.
size_t decodeUtf8At(std::string_view s, size_t at, char32_t& out);

// No byte above 127, looked at eight at a time.
bool isAsciiText(std::string_view s);

}  // namespace kelvor
