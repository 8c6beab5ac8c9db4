/*
 * Copies the text byte by byte, putting one '?' in place of each control character and keeping all
 * other bytes as they are.
 */
#include "platform/safe_text.h"

namespace kelvor {

std::string withoutControls(std::string_view text, bool keepCarriageReturn) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool lineEnd = c == '\n' || (keepCarriageReturn && c == '\r');
    if ((c < 0x20 && !lineEnd) || c == 0x7F) {
      out.push_back('?');
    } else if (c == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      out.push_back('?');
      // Skips the second byte of the pair: C2 9B gives one '?'.
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace kelvor
