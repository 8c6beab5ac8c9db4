/*
 * Turns a GEDCOM path into a directory with a converted database, converting only when the stored
 * stamp no longer fits. The resolved path gives the directory its name and, with the file's size
 * and modification time, makes up the stamp. A directory is reused only if its stamp matches and
 * its three database files exist. The stamp is removed before a conversion and written after it
 * succeeds, so it vouches for a finished database.
 */
#include "pafwriter/gedcom_cache.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pafwriter/gedcom_import.h"

namespace kelvor::gedcom {

namespace {

constexpr const char* kStampName = "SOURCE.TXT";

// FNV-1a, so that two GEDCOM files of the same name in different folders
// get different cache directories.
std::string pathHash(const std::string& path) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : path) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The file name with everything but letters, digits, '.', '-' and '_'
// replaced, for a readable cache directory name.
std::string plainName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  for (char& c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '-' || c == '_';
    if (!plain) c = '_';
  }
  // Bytes are replaced one by one, so a UTF-8 "ü" becomes "__". Names that turn out alike here, or
  // are cut at 64 bytes, are told apart by the hash.
  return name.substr(0, 64);
}

// What identifies one state of the GEDCOM file.
std::string stampOf(const std::string& path, const struct stat& st) {
  return path + "\n" + std::to_string(static_cast<long long>(st.st_size)) + "\n" +
         std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + "." +
         std::to_string(static_cast<long long>(st.st_mtim.tv_nsec)) + "\n";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeStamp(const std::string& directory, const std::string& stamp) {
  std::string temporary = directory + kStampName + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << stamp;
    if (!out.flush()) return false;
  }
  // The rename puts the complete stamp in place in one step, so a half-written one is never found
  // under the final name.
  return std::rename(temporary.c_str(), (directory + kStampName).c_str()) == 0;
}

}  // namespace

std::string openGedcomCached(const std::string& gedcomPath, const std::string& cacheRoot,
                             std::string& error, std::vector<std::string>& losses) {
  losses.clear();
  std::error_code ec;
  std::string absolute = std::filesystem::canonical(gedcomPath, ec).string();
  struct stat st {};
  if (ec || ::stat(absolute.c_str(), &st) != 0) {
    error = "it cannot be read.";
    return {};
  }
  const std::string directory = cacheRoot + plainName(absolute) + "-" + pathHash(absolute) + "/";
  // Taken before the conversion: if the GEDCOM file changes meanwhile, the next opening sees a
  // different stamp and converts again.
  const std::string stamp = stampOf(absolute, st);
  if (readFile(directory + kStampName) == stamp && existingDatabaseFiles(directory).size() == 3) {
    return directory;
  }
  // Otherwise a failed conversion could leave an old stamp beside a partly replaced database.
  std::filesystem::remove(directory + kStampName, ec);
  ImportReport report = importGedcom(absolute, directory, ImportOptions{true});
  if (!report.ok()) {
    error = report.message;
    return {};
  }
  // Without the stamp the next opening simply converts again.
  writeStamp(directory, stamp);
  losses = report.issues.describe(true);
  return directory;
}

}  // namespace kelvor::gedcom
