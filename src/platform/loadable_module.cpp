#include "platform/loadable_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace kelvor {

namespace {

std::mutex loaderMutex;
std::string testDirectory;  // guarded by loaderMutex

std::string lastLoaderError(const std::string& fallback) {
  const char* text = dlerror();
  return text != nullptr ? text : fallback;
}

std::string joined(const std::string& directory, const std::string& fileName) {
  return directory + (directory.empty() || directory.back() != '/' ? "/" : "") + fileName;
}

// The directories of modules: those of KELVOR_MODULE_DIRECTORIES, relative
// to the directory of the program's own file as the kernel names it (links
// resolved), as the dynamic loader reads $ORIGIN. Not LD_LIBRARY_PATH, not
// the system's directories, nothing relative to the working directory.
// The module is opened by its whole path, which also keeps a sanitizer's
// wrapper of dlopen from searching on its own library's behalf.
StatusOr<std::vector<std::string>> moduleDirectories() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) {
    return Status::notFound(
        "the program's own directory is unknown (/proc/self/exe cannot be read)");
  }
  std::string program(buffer.data(), static_cast<size_t>(length));
  const std::string origin = program.substr(0, program.rfind('/') + 1);
  std::vector<std::string> directories;
  const std::string relative = KELVOR_MODULE_DIRECTORIES;
  for (size_t start = 0; start <= relative.size();) {
    size_t end = relative.find(':', start);
    if (end == std::string::npos) end = relative.size();
    // The program's directory has no link in it (the kernel resolved
    // them), so its ".." is its parent, as written.
    if (end > start) {
      const std::string directory = origin + relative.substr(start, end - start);
      directories.push_back(std::filesystem::path(directory).lexically_normal().string());
    }
    start = end + 1;
  }
  return directories;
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

// The first directory that holds the file decides; when none does, the
// loader's words for the last one tried.
StatusOr<void*> findModule(const std::string& fileName, const std::string& entry) {
  StatusOr<std::vector<std::string>> directories = moduleDirectories();
  if (!directories) return directories.status();
  StatusOr<void*> found = Status::notFound(fileName + ": no directory of modules");
  for (const std::string& directory : directories.value()) {
    const std::string path = joined(directory, fileName);
    found = openAndFind(path, entry);
    if (found || access(path.c_str(), F_OK) == 0) break;
  }
  return found;
}

}  // namespace

StatusOr<void*> loadModuleEntry(const std::string& fileName, const std::string& entry) {
  std::lock_guard<std::mutex> lock(loaderMutex);
  if (!testDirectory.empty()) return openAndFind(joined(testDirectory, fileName), entry);
  // Never closed: a module's libraries keep caches and threads of their
  // own that outlive any one run.
  static std::map<std::string, void*> loaded;
  const std::string key = fileName + "\n" + entry;
  auto known = loaded.find(key);
  if (known != loaded.end()) return known->second;
  StatusOr<void*> address = findModule(fileName, entry);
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

Status moduleFailure(const ModuleName& name, const std::string& reason) {
  return Status::notFound(std::string(name.neededBy) + " needs " + name.fileName + ": " + reason);
}

}  // namespace kelvor
