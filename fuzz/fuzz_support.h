// What the fuzz targets share: a scratch directory per process, the split
// of one input into the three PAF files, and batch runs on a database with
// the checks every run must pass (the PAF files unchanged, no work file left
// behind, no record array held, an exit code of 0 or 1 with a message).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "paf/paf_files.h"
#include "platform/time_source.h"
#include "recordarray/record_array.h"
#include "run/run_files.h"
#include "run/run_state.h"
#include "shell/batch_mode.h"
#include "shell/command_line.h"

namespace kelvor::fuzzing {

// Stops the process so that libFuzzer (or the replay driver) reports the
// input; `what` says which check failed.
[[noreturn]] inline void fault(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::fflush(stderr);
  __builtin_trap();
}

// One directory for the whole process, removed at its end; ends in '/'.
inline const std::string& scratchDirectory() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvor-fuzz-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) fault("no scratch directory");
    static std::string made = std::string(buffer.data()) + "/";
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return made;
  }();
  return path;
}

// A fresh, empty subdirectory of the scratch directory; ends in '/'.
inline std::string freshDirectory(const std::string& name) {
  std::string dir = scratchDirectory() + name + "/";
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) fault("cannot write a scratch file");
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    fault("cannot write a scratch file");
  }
  std::fclose(f);
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Reads the input front to back; what runs past the end reads as zero.
class InputReader {
 public:
  InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint32_t uint16() { return byte() | (static_cast<uint32_t>(byte()) << 8); }
  uint32_t uint32() { return uint16() | (uint16() << 16); }
  // The next `length` bytes, fewer at the end of the input.
  std::vector<uint8_t> bytes(size_t length) {
    size_t take = std::min(length, size_ - pos_);
    std::vector<uint8_t> out(data_ + pos_, data_ + pos_ + take);
    pos_ += take;
    return out;
  }
  std::vector<uint8_t> rest() { return bytes(size_ - pos_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// The three files of a database as one input: a 4-byte little-endian length
// and the bytes of NAME2.DAT, the same for INDIV2.DAT, then MARR2.DAT to the
// end. The generator of the seed corpus writes the same layout.
struct SplitDatabase {
  std::vector<uint8_t> name, indiv, marr;
};

inline std::vector<uint8_t> joinDatabase(const SplitDatabase& db) {
  std::vector<uint8_t> out;
  for (const auto* part : {&db.name, &db.indiv}) {
    uint32_t n = static_cast<uint32_t>(part->size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    out.insert(out.end(), part->begin(), part->end());
  }
  out.insert(out.end(), db.marr.begin(), db.marr.end());
  return out;
}

inline SplitDatabase splitDatabase(InputReader& in) {
  SplitDatabase db;
  db.name = in.bytes(in.uint32());
  db.indiv = in.bytes(in.uint32());
  db.marr = in.rest();
  return db;
}

inline void writeDatabase(const std::string& dir, const SplitDatabase& db) {
  writeBytes(dir + kNameFileName, db.name);
  writeBytes(dir + kIndividualFileName, db.indiv);
  writeBytes(dir + kMarriageFileName, db.marr);
}

// The record count of a header slot as the run takes it: 0 to 65535.
inline int32_t reachableCount(const std::vector<uint8_t>& file) {
  if (file.size() < 21) return 0;
  return reachableRecordCount(decodePafHeader(file.data()).recordCount);
}

// A record array left held by a run would pile up over many runs and, in
// the program, make a later run fail: every slot must be free.
inline void checkNoArrayHeld() {
  int16_t handles[RecordArrayTable::kSlotCount];
  ControlBlock block;
  block.elementSize = 1;
  block.kindOrKeyStart = kConventionalMemory;
  block.countOrFirst = 1;
  for (int16_t& handle : handles) {
    handle = createArray(block, nullptr);
    if (handle <= 0) fault("a run left a record array held");
  }
  for (int16_t handle : handles) freeArray(handle);
}

// One batch run with the given options on `database` (a PAF directory or a
// GEDCOM file). The run must end with 0 or 1 (1 with a message), take at most
// a small multiple of its records in steps, and hold no record array after.
inline int checkedBatchRun(const std::string& database, const std::vector<std::string>& options) {
  static const FixedTime time(LocalTime{2024, 6, 15, 12, 0, 0});
  std::vector<std::string> args{"kelvor", "--batch"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(database);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data(), 2024);
  if (line.mode != CommandLine::Mode::Batch) fault("the fuzz target built a bad command line");

  char* errText = nullptr;
  size_t errSize = 0;
  std::FILE* err = open_memstream(&errText, &errSize);
  std::FILE* out = std::fopen("/dev/null", "w");
  int code = runBatch(line, BatchEnvironment{time, out, err});
  std::fclose(out);
  std::fclose(err);
  bool said = errSize > 0;
  // KELVOR_FUZZ_VERBOSE=1 shows every run and its message, to see what an
  // input does.
  if (std::getenv("KELVOR_FUZZ_VERBOSE") != nullptr) {
    std::fprintf(stderr, "[%d]", code);
    for (const std::string& a : options) std::fprintf(stderr, " %s", a.c_str());
    std::fprintf(stderr, "\n%s", said ? errText : "");
  }
  std::free(errText);

  if (code != 0 && code != 1) fault("exit code other than 0 and 1");
  if (code == 1 && !said) fault("a failed run said nothing");
  // However the links are damaged, the walks and scans take at most a small
  // multiple of the records in steps.
  const RunWork work = lastRunWork();
  if (work.steps > 8 * (int64_t{work.people} + work.marriages) + 16) {
    fault("a run took more steps than its records allow");
  }
  checkNoArrayHeld();
  return code;
}

// checkedBatchRun on the database in `dir`, which must leave the three PAF
// files as they were, and neither TEMP.FIL nor TEMP.DAT behind.
inline int batchRun(const std::string& dir, const SplitDatabase& db,
                    const std::vector<std::string>& options) {
  const int code = checkedBatchRun(dir, options);
  if (readBytes(dir + kNameFileName) != db.name) fault("NAME2.DAT was changed");
  if (readBytes(dir + kIndividualFileName) != db.indiv) fault("INDIV2.DAT was changed");
  if (readBytes(dir + kMarriageFileName) != db.marr) fault("MARR2.DAT was changed");
  if (exists(dir + kUnsortedFileName)) fault("TEMP.FIL left behind");
  if (exists(dir + kSortedFileName)) fault("TEMP.DAT left behind");
  return code;
}

}  // namespace kelvor::fuzzing
