#include "platform/time_source.h"

#include <langinfo.h>

#include <cstring>

namespace kelvor {

LocalTime SystemTime::now() const {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

char SystemTime::timeSeparator() const {
  // The locale's time format names the separator as the character after the
  // hours, as in "%H:%M:%S" or "%H.%M.%S".
  const char* format = nl_langinfo(T_FMT);
  if (format == nullptr) return ':';
  for (const char* p = format; p[0] != '\0' && p[1] != '\0'; ++p) {
    if (p[0] == '%' && (p[1] == 'H' || p[1] == 'I' || p[1] == 'k' || p[1] == 'l')) {
      char sep = p[2];
      if (sep > ' ' && sep < 127 && sep != '%') return sep;
      break;
    }
  }
  return ':';
}

}  // namespace kelvor
