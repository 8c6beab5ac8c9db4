#include "platform/unicode_text.h"

#include <vector>

#include "platform/cp437_plain.h"
#include "platform/loadable_module.h"
#include "platform/unicode_module.h"
#include "platform/utf8.h"

namespace kelvor {

namespace {

constexpr ModuleName kUnicode{"libkelvor-unicode.so", kUnicodeModuleEntry, "Unicode case mapping"};

// Looked for once in the life of the process, by whichever thread first
// needs it (a static's initialisation runs once, the others wait); a
// module that cannot be loaded is not looked for again, so that every
// later text takes the ASCII rule at once.
const UnicodeModule* loadedUnicodeModule() {
  static const UnicodeModule* const module = [] {
    StatusOr<const UnicodeModule*> table = unicodeModule();
    return table ? table.value() : nullptr;
  }();
  return module;
}

char asciiCapital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string asciiCapitals(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiCapital(c);
  return out;
}

}  // namespace

StatusOr<const UnicodeModule*> unicodeModule() { return moduleTable<UnicodeModule>(kUnicode); }

std::string upperCaseText(std::string_view utf8) {
  if (isAsciiText(utf8)) return asciiCapitals(utf8);
  std::string capitals;
  const UnicodeModule* module = loadedUnicodeModule();
  if (module != nullptr && module->appendUpperCase(utf8, capitals)) return capitals;
  return asciiCapitals(utf8);
}

std::string cp437FromUtf8Plain(std::string_view utf8) {
  std::vector<char32_t> text;
  text.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    char32_t c = 0;
    const size_t length = decodeUtf8At(utf8, at, c);
    // U+FFFD is a character no code page has: the byte gives "?".
    text.push_back(length == 0 ? U'\uFFFD' : c);
    at += length == 0 ? 1 : length;
  }
  std::string out;
  out.reserve(utf8.size());
  appendCp437Plain(text, out);
  return out;
}

}  // namespace kelvor
