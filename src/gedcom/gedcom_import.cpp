/*
 * Imports a GEDCOM file as the three files of a PAF database and reports the outcome. The target
 * directory is checked first, then the input is opened and converted wholly in memory; only after
 * that succeeds is the directory created, an existing database locked, and the new files written
 * under temporary names and renamed into place. Each failure returns early as a report with an
 * error kind and a message. The ImportReport methods at the end turn the result into a Status or
 * into lines of text.
 */
#include "gedcom/gedcom_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "gedcom/gedcom_convert.h"
#include "paf/paf_files.h"
#include "platform/directory_lock.h"
#include "platform/files.h"

namespace kelvor::gedcom {

namespace {

namespace fs = std::filesystem;

// 536,870,912 bytes. It is checked when the file is opened and again on each read.
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{512} << 20;
// The order matters: writeDatabase pairs these names by index with the contents it writes.
constexpr const char* kPafFiles[] = {kNameFileName, kIndividualFileName, kMarriageFileName};

// "tree" becomes "tree/" and the empty string "./", so callers can append a file name directly. A
// path that already ends in a slash is unchanged, so applying it twice does no harm.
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

ImportReport failure(ImportError error, const Status& status) {
  return failure(error, status.message());
}

// The GEDCOM file, read by position; a read that fails, or a file that
// grows past the limit while it is read, makes the whole reading fail.
class FileInput : public GedcomInput {
 public:
  // Takes over the open file and closes it in the destructor; a copy would close it a second time,
  // hence the deleted copying.
  explicit FileInput(std::FILE* file) : file_(file) {}
  ~FileInput() override { std::fclose(file_); }
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  // Repeats short reads, so fewer bytes than asked for mean the end of the file or a failure. A
  // failure is remembered: that call and all later ones return 0, and only failed() tells it from
  // the end.
  size_t readAt(uint64_t offset, char* buffer, size_t size) override {
    if (failed_) return 0;
    size_t done = 0;
    while (done < size) {
      const ssize_t n =
          ::pread(::fileno(file_), buffer + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failed_ = true;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // A file of exactly the limit passes; a read that ends one byte beyond it fails.
    if (offset + done > kMaxFileSize) failed_ = true;
    return failed_ ? 0 : done;
  }

  // Reads on to the end, so that a file that cannot be read all through
  // is told as such, whatever its start holds.
  void readToEnd(uint64_t from) {
    char buffer[65536];
    while (size_t n = readAt(from, buffer, sizeof buffer)) from += n;
  }

  bool failed() const { return failed_; }

 private:
  std::FILE* file_;
  bool failed_ = false;
};

// Opens the file for reading.
StatusOr<std::unique_ptr<FileInput>> openInput(const std::string& path) {
  // Errors of this check are ignored: a path that does not exist goes on to the open below, which
  // gives the reason.
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    return Status::invalidArgument(path + " is a directory, not a GEDCOM file.");
  }
  std::FILE* in = openRegularFile(path);
  if (in == nullptr) {
    if (errno == EINVAL) {
      return Status::invalidArgument(path + " is not a regular file, so it is not read.");
    }
    return Status::ioError("Cannot read " + path + ": " + std::strerror(errno) + ".");
  }
  std::uintmax_t size = fs::file_size(path, ec);
  // If the size cannot be found the file is still accepted, as readAt enforces the limit too. The
  // file is closed by hand here because no FileInput owns it yet.
  if (!ec && size > kMaxFileSize) {
    std::fclose(in);
    return Status::exhausted(path + " is too large to import (more than 512 MiB).");
  }
  return std::make_unique<FileInput>(in);
}

// A write may take only part of the bytes, so it goes on from where the last one stopped. An empty
// vector succeeds without writing.
bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The umask can only be read by setting it, so it is put back at once. With a mask of 022 the mode
// is 0666 & ~022 = 0644.
mode_t newFileMode(bool privateFiles) {
  if (privateFiles) return 0600;
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes the bytes into a new file of a name no other program can foresee
// (mkstemp: created exclusively, never through a link); its name goes to
// `temporary`, even when the writing fails, so that it can be removed.
bool writeTemporary(const std::string& pattern, const std::vector<uint8_t>& bytes, mode_t mode,
                    std::string& temporary) {
  // mkstemp overwrites the trailing XXXXXX in place, so it needs a writable copy that ends in a
  // null byte.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  temporary = name.data();
  // mkstemp creates the file readable by its owner alone, so the wanted mode is set explicitly.
  // The fsync puts the contents on disk before writeDatabase renames the file over an older one.
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  // close comes first in the condition so that the descriptor is released even when an earlier
  // step failed.
  return ::close(fd) == 0 && ok;
}

// Writes each file under a temporary name, then renames all of them.
Status writeDatabase(const std::string& dir, const pafwriter::PafFiles& files, mode_t mode) {
  const std::vector<uint8_t>* contents[] = {&files.name, &files.indiv, &files.marr};
  std::string finals[3];
  std::string temps[3];
  // An empty entry is a file that was never created or has already been renamed.
  auto removeTemps = [&] {
    for (const std::string& t : temps) {
      if (!t.empty()) ::unlink(t.c_str());
    }
  };
  for (size_t i = 0; i < 3; ++i) {
    finals[i] = findFileInDirectory(dir, kPafFiles[i]);
    // The temporary file lies in the target directory, which keeps the rename within one file
    // system. `dir` must end in a slash.
    const std::string pattern = dir + ".kelvor-import-" + kPafFiles[i] + ".XXXXXX";
    if (!writeTemporary(pattern, *contents[i], mode, temps[i])) {
      // The message is built before the clean-up, whose unlink calls could change errno.
      Status why = Status::ioError("Cannot write " + finals[i] + ": " + std::strerror(errno) + ".");
      removeTemps();
      return why;
    }
  }
  // NAME2.DAT, whose presence makes a directory a database, comes last.
  // When a rename fails, the files of a new database already moved into
  // place go again, so that no half database is left.
  const size_t order[] = {1, 2, 0};
  // Holds only files that had no predecessor. A file that replaced an older one is not removed on
  // failure, since the older one is already gone.
  std::vector<size_t> placed;
  for (size_t i : order) {
    // Has to be asked before the rename, after which the file exists in either case.
    const bool replacing = fileExists(finals[i]);
    if (std::rename(temps[i].c_str(), finals[i].c_str()) != 0) {
      Status why = Status::ioError("Cannot write " + finals[i] + ": " + std::strerror(errno) + ".");
      removeTemps();
      for (size_t j : placed) ::unlink(finals[j].c_str());
      return why;
    }
    temps[i].clear();
    if (!replacing) placed.push_back(i);
  }
  return Status::ok();
}

}  // namespace

// Gives the names as they stand in the directory, in the order of kPafFiles; empty when none of
// the three is there.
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
  if (fs::exists(given, ec) && !fs::is_directory(given, ec)) {
    return failure(ImportError::CannotWrite, directory + " is not a directory.");
  }
  std::vector<std::string> existing = existingDatabaseFiles(dir);
  if (!existing.empty() && !options.force) {
    return failure(ImportError::DatabaseExists,
                   directory + " already holds a PAF database (" + existing.front() + ").");
  }

  StatusOr<std::unique_ptr<FileInput>> opened = openInput(gedcomPath);
  if (!opened) return failure(ImportError::CannotRead, opened.status());
  std::unique_ptr<FileInput> input = std::move(opened.value());
  const StatusOr<ConversionResult> conversion = convertGedcom(*input, gedcomPath);
  // Conversion may give up early. Reading the rest lets a read error be noticed, and the test of
  // failed() comes before that of the conversion so that it is reported instead of NotGedcom.
  if (!conversion) input->readToEnd(0);
  if (input->failed()) return failure(ImportError::CannotRead, "Cannot read " + gedcomPath + ".");
  input.reset();
  if (!conversion) return failure(ImportError::NotGedcom, conversion.status());
  const ConversionResult& converted = conversion.value();
  const pafwriter::PafFiles& files = converted.files;

  // Created only now, so that an input that cannot be read or converted leaves no new directory
  // behind.
  fs::create_directories(dir, ec);
  if (ec) {
    return failure(ImportError::CannotWrite,
                   "Cannot create the directory " + directory + ": " + ec.message() + ".");
  }
  // The database being replaced is held by every program that reads it
  // (a shared lock on NAME2.DAT); it is replaced only while none does.
  FileLock inUse;
  if (!existing.empty()) {
    Status held = inUse.acquire(findFileInDirectory(dir, kNameFileName), FileLock::Mode::Exclusive);
    if (held.code() == Status::Code::Busy) {
      return failure(ImportError::DatabaseInUse,
                     directory + " is in use by kelvor now; try again when it has finished.");
    }
    // NotFound is let through: `existing` is also non-empty when only the individual or marriage
    // file is there, and then there is no name file to lock.
    if (!held && held.code() != Status::Code::NotFound) {
      return failure(ImportError::CannotWrite, held);
    }
  }
  Status written = writeDatabase(dir, files, newFileMode(options.privateFiles));
  if (!written) return failure(ImportError::CannotWrite, written);

  ImportReport report;
  report.individuals = converted.individuals;
  report.marriages = converted.marriages;
  // One record of the name file is not counted as a name: a file of 11 records gives 10.
  report.names = static_cast<int>(files.name.size() / kNameRecordLength) - 1;
  report.issues = converted.issues;
  report.notes = converted.notes;
  return report;
}

Status ImportReport::status() const {
  switch (error) {
    case ImportError::None:
      return Status::ok();
    case ImportError::CannotRead:
    case ImportError::CannotWrite:
      return Status::ioError(message);
    case ImportError::NotGedcom:
      return Status::corruption(message);
    case ImportError::DatabaseExists:
      return Status::invalidArgument(message);
    case ImportError::DatabaseInUse:
      return Status::busy(message);
  }
  // Reached only if `error` holds a value outside the enumeration.
  return Status::invalidArgument(message);
}

std::vector<std::string> ImportReport::detailLines() const {
  std::vector<IssueDetail> details = issues.details();
  // The sort is stable, so several details of one line keep the order they were recorded in.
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

// Returns nothing at all, not even the heading, when there are no losses; lines() relies on that
// to say that nothing was dropped.
std::vector<std::string> ImportReport::lossLines() const {
  std::vector<std::string> losses = issues.describe(true);
  if (losses.empty()) return losses;
  std::vector<std::string> out{"Cut or dropped:"};
  for (const std::string& l : losses) out.push_back("  " + l);
  return out;
}

// A failed import gives just its message. Otherwise the counts come first, then the losses, then
// the repairs.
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
  // The notes of the conversion go ahead of the counted repairs, under the same heading.
  repairs.insert(repairs.begin(), notes.begin(), notes.end());
  if (!repairs.empty()) {
    out.push_back("Repaired or guessed:");
    for (const std::string& l : repairs) out.push_back("  " + l);
  }
  return out;
}

}  // namespace kelvor::gedcom
