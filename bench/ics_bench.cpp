// The iCalendar export of all birthdays at PAF's limit (32767 individuals)
// against the plain file of the same run. The two runs alternate in one
// benchmark so that both meet the same caches; x_plain is the export's time
// over the plain file's. Goal: x_plain within 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_data.h"
#include "platform/time_source.h"
#include "shell/batch_mode.h"
#include "shell/command_line.h"

namespace kelvor {
namespace {

// Times two batch runs over one temporary database, one to plain text and one to iCalendar, within
// a single process. database() builds the data on its first call, and the benchmark makes that
// call through ready() before its loop, so generation stays out of the timings. run() turns a
// destination and an output path into a command line for runBatch, and the benchmark sums the time
// of each kind and reports the averages and their ratio.
class IcsBenchDatabase {
 public:
  IcsBenchDatabase() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kelvor-ics-bench-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp fills in the X characters in place, hence the writable, null-terminated copy. On
    // failure root_ stays empty and ready_ false.
    if (mkdtemp(name.data()) == nullptr) return;
    root_ = std::string(name.data()) + "/";
    std::filesystem::create_directories(root_ + "paf");
    ready_ = bench::limitDatabase().write(root_ + "paf/");
  }
  ~IcsBenchDatabase() {
    std::error_code ignored;
    // An empty root_ means no directory was made. The error_code overload keeps a failed removal
    // from throwing out of the destructor.
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  bool ready() const { return ready_; }
  std::string directory() const { return root_ + "paf/"; }
  std::string file(const std::string& name) const { return root_ + name; }

 private:
  std::string root_;
  bool ready_ = false;
};

const IcsBenchDatabase& database() {
  static IcsBenchDatabase db;
  return db;
}

bool run(const std::string& destination, const std::string& output) {
  const std::vector<std::string> words{"kelvor",
                                       "--batch",
                                       "--force",
                                       "--to=" + destination,
                                       "--before=9999",
                                       "--output=" + output,
                                       database().directory()};
  std::vector<const char*> argv;
  // argv holds pointers into words, so words must stay unchanged while the arguments are parsed.
  for (const std::string& w : words) argv.push_back(w.c_str());
  SystemTime time;
  const CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data(),
                                            static_cast<int16_t>(time.now().year));
  std::FILE* err = std::fopen("/dev/null", "w");
  const int code = runBatch(line, BatchEnvironment{time, stdout, err != nullptr ? err : stderr});
  // Closes only a stream opened here; when /dev/null could not be opened, the run wrote to stderr,
  // which must stay open.
  if (err != nullptr) std::fclose(err);
  return code == 0;
}

void BM_IcsAllBirthdaysAgainstThePlainFile(benchmark::State& state) {
  if (!database().ready()) {
    state.SkipWithError("the database could not be written");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration plainTime{}, icsTime{};
  int64_t runs = 0;
  const std::string plain = database().file("birthdays.txt");
  const std::string ics = database().file("birthdays.ics");
  for (auto _ : state) {
    auto start = Clock::now();
    if (!run("plain", plain)) return state.SkipWithError("the plain run failed");
    auto middle = Clock::now();
    if (!run("ics", ics)) return state.SkipWithError("the iCalendar run failed");
    // middle ends the plain interval and starts the iCalendar one: readings of 0, 40 and 70 ms add
    // 40 to plainTime and 30 to icsTime.
    icsTime += Clock::now() - middle;
    plainTime += middle - start;
    ++runs;
  }
  const double plainMs = std::chrono::duration<double, std::milli>(plainTime).count() / runs;
  const double icsMs = std::chrono::duration<double, std::milli>(icsTime).count() / runs;
  state.counters["plain_ms"] = plainMs;
  state.counters["ics_ms"] = icsMs;
  // Both averages share the same divisor, so this equals the ratio of the totals; 0 stands for a
  // plain time of zero.
  state.counters["x_plain"] = plainMs > 0 ? icsMs / plainMs : 0;
  state.counters["plain_bytes"] = static_cast<double>(std::filesystem::file_size(plain));
  state.counters["ics_bytes"] = static_cast<double>(std::filesystem::file_size(ics));
}
BENCHMARK(BM_IcsAllBirthdaysAgainstThePlainFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvor
