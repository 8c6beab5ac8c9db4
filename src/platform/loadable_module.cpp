#include "platform/loadable_module.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace kelvor {

namespace {

std::mutex loaderMutex;
std::string testDirectory;  // guarded by loaderMutex

std::string lastLoaderError(const std::string& fallback) {
  const char* text = dlerror();
  return text != nullptr ? text : fallback;
}

// Local binding, so that a module's own symbols never stand in for the
// program's or another module's; bound at once, so that a module missing a
// symbol fails here and not in the middle of a run.
StatusOr<void*> openAndFind(const std::string& path, const std::string& entry) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return Status::notFound(lastLoaderError(path + ": cannot be loaded"));
  void* address = dlsym(handle, entry.c_str());
  if (address == nullptr) {
    return Status::notFound(lastLoaderError(path + ": no symbol " + entry));
  }
  return address;
}

}  // namespace

StatusOr<void*> loadModuleEntry(const std::string& fileName, const std::string& entry) {
  std::lock_guard<std::mutex> lock(loaderMutex);
  if (!testDirectory.empty()) {
    const char* separator = testDirectory.back() == '/' ? "" : "/";
    return openAndFind(testDirectory + separator + fileName, entry);
  }
  // Never closed: a module's libraries keep caches and threads of their
  // own that outlive any one run.
  static std::map<std::string, void*> loaded;
  const std::string key = fileName + "\n" + entry;
  auto found = loaded.find(key);
  if (found != loaded.end()) return found->second;
  StatusOr<void*> address = openAndFind(fileName, entry);
  if (address) loaded.emplace(key, address.value());
  return address;
}

ModuleDirectoryForTests::ModuleDirectoryForTests(std::string directory) {
  std::lock_guard<std::mutex> lock(loaderMutex);
  testDirectory = directory.empty() ? "." : std::move(directory);
}

ModuleDirectoryForTests::~ModuleDirectoryForTests() {
  std::lock_guard<std::mutex> lock(loaderMutex);
  testDirectory.clear();
}

}  // namespace kelvor
