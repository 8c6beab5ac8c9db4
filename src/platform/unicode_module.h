// The table libkelvor-unicode.so hands the program: Unicode's case rules,
// which are ICU's. The module exports one C function, named below, that
// returns its table; platform/unicode_text.h loads it on the first text
// that needs it (platform/loadable_module.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace kelvor {

struct UnicodeModule {
  uint32_t version;
  // Appends the capitals of `utf8` by the root locale's rules to
  // `capitals`, a byte that is not UTF-8 as it is; false when ICU failed,
  // with `capitals` then as it was.
  bool (*appendUpperCase)(std::string_view utf8, std::string& capitals);
};

extern "C" {
using UnicodeModuleEntry = const UnicodeModule* (*)();
}
inline constexpr const char* kUnicodeModuleEntry = "kelvor_unicode_module";

// The module's table, through the loader (platform/loadable_module.h);
// upperCaseText asks once and keeps the answer. A module that cannot be
// loaded fails in words that name it: "Unicode case mapping needs
// libkelvor-unicode.so: <the loader's reason>".
StatusOr<const UnicodeModule*> unicodeModule();

}  // namespace kelvor
