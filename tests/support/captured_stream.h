// What a test's temporary stream (std::tmpfile) holds, read from its start;
// the stream is closed.
#pragma once

#include <cstdio>
#include <string>

namespace kelvor::testing {

inline std::string readAndClose(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

}  // namespace kelvor::testing
