// Parts of the program that need large libraries (Cairo and Pango, libical,
// libcups, ICU) are shared objects of their own, loaded only by the runs that
// use them, so that every other run starts without those libraries.
//
// A module is looked for beside the program's own file and nowhere else:
// in lib/kelvor below its directory (the build tree's kelvor), then in
// ../lib/kelvor (the installed program, and the tests and benchmarks of
// the build tree, one directory down). Nothing the program reads or is
// told at run time, no environment variable either, names the directory.
#pragma once

#include <cstdint>
#include <string>

#include "platform/status.h"

namespace kelvor {

// The address of `entry` in the module `fileName` ("libkelvor-pdf.so"),
// loaded once and kept for the life of the process. A module that cannot
// be loaded, or lacks the entry, fails with the loader's words.
StatusOr<void*> loadModuleEntry(const std::string& fileName, const std::string& entry);

// Raised whenever a module's table, or a type in one, changes. The tables
// hold C++ types: a module is built with the program, from the same
// sources, and one of another build is refused by its version.
inline constexpr uint32_t kModuleTableVersion = 4;

// A module by its file, its entry point and what the user asked for that
// needs it ("The PDF calendar").
struct ModuleName {
  const char* fileName;
  const char* entry;
  const char* neededBy;
};

// Words that name the module: "The PDF calendar needs libkelvor-pdf.so: <reason>".
Status moduleFailure(const ModuleName& name, const std::string& reason);

// The table the module's entry returns, loaded on first use; refused when
// it has another version. `Table` starts with its uint32_t version.
template <typename Table>
StatusOr<const Table*> moduleTable(const ModuleName& name) {
  StatusOr<void*> entry = loadModuleEntry(name.fileName, name.entry);
  if (!entry) return moduleFailure(name, entry.status().message());
  using Entry = const Table* (*)();
  const Table* table = reinterpret_cast<Entry>(entry.value())();
  if (table == nullptr || table->version != kModuleTableVersion) {
    return moduleFailure(name, "it belongs to another build of kelvor (table version " +
                                   std::to_string(table != nullptr ? table->version : 0) +
                                   ", this program's is " + std::to_string(kModuleTableVersion) +
                                   ")");
  }
  return table;
}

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
