// Parts of the program that need large libraries (Cairo and Pango, libical,
// libcups) are shared objects of their own, loaded only by the runs that
// use them, so that every other run starts without those libraries.
//
// A module is looked for beside the program's own file and nowhere else:
// in lib/kelvor below its directory (the build tree's kelvor), then in
// ../lib/kelvor (the installed program, and the tests and benchmarks of
// the build tree, one directory down). Nothing the program reads or is
// told at run time, no environment variable either, names the directory.
#pragma once

#include <string>

#include "platform/status.h"

namespace kelvor {

// The address of `entry` in the module `fileName` ("libkelvor-pdf.so"),
// loaded once and kept for the life of the process. A module that cannot
// be loaded, or lacks the entry, fails with the loader's words.
StatusOr<void*> loadModuleEntry(const std::string& fileName, const std::string& entry);

// For tests: while one lives, modules are looked for in `directory` only,
// loaded afresh, so that a test can show what an empty directory gives.
class ModuleDirectoryForTests {
 public:
  explicit ModuleDirectoryForTests(std::string directory);
  ~ModuleDirectoryForTests();
  ModuleDirectoryForTests(const ModuleDirectoryForTests&) = delete;
  ModuleDirectoryForTests& operator=(const ModuleDirectoryForTests&) = delete;
};

}  // namespace kelvor
