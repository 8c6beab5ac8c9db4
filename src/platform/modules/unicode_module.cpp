// libkelvor-unicode.so: the capitals of UTF-8 texts by ICU's root locale.
#include "platform/unicode_module.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>

#include <limits>

#include "platform/loadable_module.h"

namespace kelvor {

namespace {

// ICU maps the UTF-8 as it is, without a copy in UTF-16, and passes an
// ill-formed sequence through unchanged. The root locale ("", never the
// process's own) keeps a Turkish or Lithuanian setting from changing a
// name's capitals: "i" is always "I".
bool appendUpperCase(std::string_view utf8, std::string& capitals) {
  if (utf8.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  std::string mapped;
  icu::StringByteSink<std::string> sink(&mapped, static_cast<int32_t>(utf8.size()));
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToUpper("", 0, icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())),
                            sink, nullptr, status);
  if (U_FAILURE(status)) return false;
  capitals += mapped;
  return true;
}

constexpr UnicodeModule kTable{kModuleTableVersion, appendUpperCase};

}  // namespace

}  // namespace kelvor

extern "C" __attribute__((visibility("default"))) const kelvor::UnicodeModule*
kelvor_unicode_module() {
  return &kelvor::kTable;
}
