#include "platform/unicode_text.h"

#include "platform/cp437.h"

namespace kelvor {

std::string upperCaseText(std::string_view utf8) {
  std::string out(utf8);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string cp437FromUtf8Plain(std::string_view utf8) { return cp437FromUtf8(utf8); }

}  // namespace kelvor
