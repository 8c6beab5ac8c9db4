/*
 * Turns a GEDCOM file on disk into the three PAF database files in a directory and reports the
 * outcome in words. importGedcom checks the target directory, reads the file, converts it in
 * memory, builds the file contents and only then touches the directory, so a refused or unreadable
 * input leaves it as it was. Failures come back as an ImportReport with an error kind and a
 * message, not as exceptions thrown here. After a successful run the report carries the counts,
 * issues and notes, which lines(), lossLines() and detailLines() turn into text.
 */
#include "pafwriter/gedcom_import.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "paf/paf_files.h"
#include "pafwriter/gedcom_convert.h"
#include "platform/files.h"

namespace kelvor::gedcom {

namespace {

namespace fs = std::filesystem;

// 512 * 2^20 = 536,870,912 bytes; a file of exactly this size is still read.
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{512} << 20;
// The order must match `contents` in writeDatabase, which pairs the two arrays by index.
constexpr const char* kPafFiles[] = {kNameFileName, kIndividualFileName, kMarriageFileName};

// File names are appended directly to the result, so an empty directory becomes "./"; a bare "/"
// would point at the root. "out" gives "out/", and "out/" stays as it is, so applying this twice
// does no harm.
std::string withSlash(const std::string& directory) {
  if (directory.empty()) return "./";
  return directory.back() == '/' ? directory : directory + "/";
}

ImportReport failure(ImportError error, std::string message) {
  ImportReport report;
  report.error = error;
  report.message = std::move(message);
  return report;
}

// Reads the whole file; false with the reason in `why`.
bool readFile(const std::string& path, std::string& bytes, std::string& why) {
  std::error_code ec;
  // Tested before opening, because on some platforms a directory opens without error and fails
  // only when read.
  if (fs::is_directory(path, ec)) {
    why = path + " is a directory, not a GEDCOM file.";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "Cannot read " + path + ": " + std::strerror(errno) + ".";
    return false;
  }
  // The size is checked before the content is loaded, so that an oversized file is refused without
  // taking up memory.
  std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > kMaxFileSize) {
    why = path + " is too large to import (more than 512 MiB).";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    why = "Cannot read " + path + ".";
    return false;
  }
  return true;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // A short write, such as on a full disk, makes `ok` false. The file is closed even then, because
  // fclose stands before `&& ok`; its own result counts too, since buffered bytes may reach the
  // disk only at that point.
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Writes each file under a temporary name, then renames all of them.
std::string writeDatabase(const std::string& dir, const pafwriter::PafFiles& files) {
  const std::vector<uint8_t>* contents[] = {&files.name, &files.indiv, &files.marr};
  std::string finals[3];
  std::string temps[3];
  for (size_t i = 0; i < 3; ++i) {
    finals[i] = findFileInDirectory(dir, kPafFiles[i]);
    // The temporary files lie in the target directory itself, because a rename cannot move a file
    // from one file system to another.
    temps[i] = dir + ".kelvor-import-" + kPafFiles[i] + ".tmp";
  }
  // Errors are ignored because some of the files may not exist: not yet written, or already
  // renamed.
  auto removeTemps = [&] {
    std::error_code ignored;
    for (const std::string& t : temps) fs::remove(t, ignored);
  };
  // No rename happens until the three temporary files are complete, so a write that fails here
  // leaves an existing database unchanged.
  for (size_t i = 0; i < 3; ++i) {
    if (!writeBytes(temps[i], *contents[i])) {
      // The message is put together before removeTemps runs, as its file operations could
      // overwrite errno.
      std::string why = "Cannot write " + finals[i] + ": " + std::strerror(errno) + ".";
      removeTemps();
      return why;
    }
  }
  for (size_t i = 0; i < 3; ++i) {
    std::error_code ec;
    // rename replaces a file that already has the final name, which is how a forced import
    // overwrites a database.
    fs::rename(temps[i], finals[i], ec);
    if (ec) {
      removeTemps();
      return "Cannot write " + finals[i] + ": " + ec.message() + ".";
    }
  }
  // An empty string means success; importGedcom tests for that.
  return {};
}

}  // namespace

// Gives bare file names, in the order of kPafFiles, for use in messages. A single file found is
// enough for importGedcom to refuse unless `force` is set.
std::vector<std::string> existingDatabaseFiles(const std::string& directory) {
  std::vector<std::string> found;
  const std::string dir = withSlash(directory);
  for (const char* name : kPafFiles) {
    std::string path = findFileInDirectory(dir, name);
    if (fileExists(path)) found.push_back(fs::path(path).filename().string());
  }
  return found;
}

ImportReport importGedcom(const std::string& gedcomPath, const std::string& directory,
                          const ImportOptions& options) {
  const std::string dir = withSlash(directory);
  std::error_code ec;
  const fs::path given = fs::path(directory).lexically_normal();
  // A path that does not exist yet passes, since the directory is created later, once the
  // conversion has succeeded.
  if (fs::exists(given, ec) && !fs::is_directory(given, ec)) {
    return failure(ImportError::CannotWrite, directory + " is not a directory.");
  }
  std::vector<std::string> existing = existingDatabaseFiles(dir);
  if (!existing.empty() && !options.force) {
    return failure(ImportError::DatabaseExists,
                   directory + " already holds a PAF database (" + existing.front() + ").");
  }

  std::string bytes;
  std::string why;
  if (!readFile(gedcomPath, bytes, why)) return failure(ImportError::CannotRead, why);
  ConversionResult converted = convertGedcom(bytes, gedcomPath);
  // Gives the input's memory back before the database is built; clear() would usually keep the
  // capacity allocated.
  bytes = std::string();
  if (!converted.ok) return failure(ImportError::NotGedcom, converted.error);
  const pafwriter::PafFiles files = converted.database.build();

  // A directory that already exists is not an error here, and missing parents are created as well.
  fs::create_directories(dir, ec);
  if (ec) {
    return failure(ImportError::CannotWrite,
                   "Cannot create the directory " + directory + ": " + ec.message() + ".");
  }
  why = writeDatabase(dir, files);
  if (!why.empty()) return failure(ImportError::CannotWrite, why);

  ImportReport report;
  report.individuals = converted.individuals;
  report.marriages = converted.marriages;
  // One record is taken off the number in the file: a name file five records long is reported as 4
  // names.
  report.names = static_cast<int>(files.name.size() / kNameRecordLength) - 1;
  report.issues = converted.issues;
  report.notes = converted.notes;
  return report;
}

std::vector<std::string> ImportReport::detailLines() const {
  std::vector<IssueDetail> details = issues.details();
  std::stable_sort(details.begin(), details.end(),
                   [](const IssueDetail& a, const IssueDetail& b) { return a.line < b.line; });
  std::vector<std::string> out;
  for (const IssueDetail& detail : details) {
    out.push_back("line " + std::to_string(detail.line) + ": " + detail.text);
  }
  if (issues.detailsLeftOut() > 0) {
    out.push_back("and " + std::to_string(issues.detailsLeftOut()) + " more, not named");
  }
  return out;
}

std::vector<std::string> ImportReport::lossLines() const {
  std::vector<std::string> losses = issues.describe(true);
  // The heading is added only when there is something below it; lines() relies on the empty result
  // to say that nothing was lost.
  if (losses.empty()) return losses;
  std::vector<std::string> out{"Cut or dropped:"};
  for (const std::string& l : losses) out.push_back("  " + l);
  return out;
}

std::vector<std::string> ImportReport::lines() const {
  std::vector<std::string> out;
  if (!ok()) {
    out.push_back(message);
    return out;
  }
  out.push_back(std::to_string(individuals) +
                (individuals == 1 ? " individual, " : " individuals, ") +
                std::to_string(marriages) + (marriages == 1 ? " marriage, " : " marriages, ") +
                std::to_string(names) + (names == 1 ? " name." : " names."));
  std::vector<std::string> losses = lossLines();
  if (losses.empty()) out.push_back("Nothing had to be cut or dropped.");
  out.insert(out.end(), losses.begin(), losses.end());
  std::vector<std::string> repairs = issues.describe(false);
  // Notes go ahead of the repairs under the same heading, so the heading appears even when there
  // are only notes.
  repairs.insert(repairs.begin(), notes.begin(), notes.end());
  if (!repairs.empty()) {
    out.push_back("Repaired or guessed:");
    for (const std::string& l : repairs) out.push_back("  " + l);
  }
  return out;
}

}  // namespace kelvor::gedcom
