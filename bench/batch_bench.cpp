// Whole batch runs on a database at PAF's limits (32767 individuals and
// 32767 marriages, each with full names, dates and places), set against the
// I/O floor: reading the three PAF files and writing a file of the size of
// the list the run produced. The counter x_floor is the run's time over the
// floor's; peak_rss_kib is the peak memory of the kelvor binary itself
// making the same list in a child process (-1 without GNU time).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_data.h"
#include "pafwrite/paf_writer.h"
#include "platform/files.h"
#include "platform/time_source.h"
#include "shell/batch_mode.h"
#include "shell/command_line.h"

extern char** environ;

namespace kelvor {
namespace {

const bench::LimitDirectory& limitDatabase() { return bench::limitDirectory(); }

std::vector<std::string> batchArguments(const std::vector<std::string>& options,
                                        const std::string& output) {
  std::vector<std::string> words{"kelvor", "--batch", "--force", "--output=" + output};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back(limitDatabase().directory());
  return words;
}

bool runInProcess(const std::vector<std::string>& words) {
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  SystemTime time;
  const CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data(),
                                            static_cast<int16_t>(time.now().year));
  std::FILE* err = std::fopen("/dev/null", "w");
  int code = runBatch(line, BatchEnvironment{time, stdout, err != nullptr ? err : stderr});
  if (err != nullptr) std::fclose(err);
  return code == 0;
}

// Reads the three PAF files whole and writes `outputSize` bytes: what any
// program making this list must at least do.
void ioFloor(const std::string& output, uintmax_t outputSize) {
  std::vector<char> buffer(1 << 16);
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"}) {
    std::FILE* in = std::fopen((limitDatabase().directory() + name).c_str(), "rb");
    if (in == nullptr) continue;
    while (std::fread(buffer.data(), 1, buffer.size(), in) > 0) {
    }
    std::fclose(in);
  }
  std::FILE* out = std::fopen(output.c_str(), "wb");
  if (out == nullptr) return;
  std::vector<char> line(80, 'x');
  line.back() = '\n';
  for (uintmax_t left = outputSize; left > 0;) {
    size_t n = left < line.size() ? static_cast<size_t>(left) : line.size();
    std::fwrite(line.data(), 1, n, out);
    left -= n;
  }
  std::fclose(out);
}

// The kelvor binary beside the build directory of this benchmark.
std::string kelvorBinary() {
  std::string dir = pathPart(programPath()).directory;
  for (const std::string& candidate : {dir + "../kelvor", dir + "kelvor"}) {
    if (fileExists(candidate)) return candidate;
  }
  return {};
}

// Runs the binary under GNU time; its peak resident size in KiB, or -1.
// The child's own rusage would not do: a process spawned from this one
// inherits this process's high-water mark (the database built in memory)
// at its exec, while time forks the binary from a small process of its own.
long childPeakKib(const std::vector<std::string>& words) {
  const std::string binary = kelvorBinary();
  const char* const timeTool = "/usr/bin/time";
  if (binary.empty() || access(timeTool, X_OK) != 0) return -1;
  const std::string report = limitDatabase().file("peak.txt");
  std::vector<std::string> line{"time", "-f", "%M", "-o", report, binary};
  line.insert(line.end(), words.begin() + 1, words.end());
  std::vector<char*> argv;
  for (const std::string& w : line) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int failed = posix_spawn(&child, timeTool, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  std::FILE* in = std::fopen(report.c_str(), "r");
  if (in == nullptr) return -1;
  long kib = -1;
  if (std::fscanf(in, "%ld", &kib) != 1) kib = -1;
  std::fclose(in);
  return kib;
}

void batchRun(benchmark::State& state, const std::vector<std::string>& options,
              const std::string& outputName) {
  if (!limitDatabase().ready()) {
    state.SkipWithError("the database could not be written");
    return;
  }
  const std::string output = limitDatabase().file(outputName);
  const std::vector<std::string> words = batchArguments(options, output);
  using Clock = std::chrono::steady_clock;
  Clock::duration runTime{};
  int64_t runs = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    if (!runInProcess(words)) {
      state.SkipWithError("the batch run failed");
      return;
    }
    runTime += Clock::now() - start;
    ++runs;
  }
  const uintmax_t size = std::filesystem::file_size(output);

  // The floor, measured in the same process right after, as often as the
  // run was.
  const std::string floorOutput = limitDatabase().file("floor-" + outputName);
  auto floorStart = Clock::now();
  for (int64_t i = 0; i < runs; ++i) ioFloor(floorOutput, size);
  const Clock::duration floorTime = Clock::now() - floorStart;

  const double runMs = std::chrono::duration<double, std::milli>(runTime).count() / runs;
  const double floorMs = std::chrono::duration<double, std::milli>(floorTime).count() / runs;
  state.counters["list_bytes"] = static_cast<double>(size);
  state.counters["run_ms"] = runMs;
  state.counters["floor_ms"] = floorMs;
  state.counters["x_floor"] = floorMs > 0 ? runMs / floorMs : 0;
  state.counters["peak_rss_kib"] = static_cast<double>(childPeakKib(words));
}

void BM_BatchAllBirthdaysToPlainFile(benchmark::State& state) {
  batchRun(state, {"--events=all-birthdays", "--to=plain", "--before=9999"}, "birthdays.txt");
}
BENCHMARK(BM_BatchAllBirthdaysToPlainFile)->Unit(benchmark::kMillisecond);

void BM_BatchAllMarriagesWithIndexToPlainFile(benchmark::State& state) {
  batchRun(state, {"--events=all-marriages", "--to=plain", "--index", "--before=9999"},
           "marriages.txt");
}
BENCHMARK(BM_BatchAllMarriagesWithIndexToPlainFile)->Unit(benchmark::kMillisecond);

// The PDF month calendar of every birthday at PAF's limit: twelve pages and
// the pages that continue their foot lists, about 90 events a day. Goal:
// under 0.8 s (whole_runs.py holds the whole process to it) and under
// 200 MB of peak memory (peak_rss_kib) on the CI machine; the floor here
// is only the reading of the database.
void BM_BatchAllBirthdaysToPdfCalendar(benchmark::State& state) {
  batchRun(state, {"--events=all-birthdays", "--to=pdf", "--year=2027", "--before=9999"},
           "birthdays.pdf");
}
BENCHMARK(BM_BatchAllBirthdaysToPdfCalendar)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor alone, for a list of the size of the birthday list.
void BM_IoFloorOfTheBirthdayList(benchmark::State& state) {
  if (!limitDatabase().ready()) {
    state.SkipWithError("the database could not be written");
    return;
  }
  const std::string list = limitDatabase().file("floor-size.txt");
  if (!runInProcess(batchArguments({"--before=9999"}, list))) {
    state.SkipWithError("the batch run failed");
    return;
  }
  const uintmax_t size = std::filesystem::file_size(list);
  const std::string output = limitDatabase().file("floor-only.txt");
  for (auto _ : state) ioFloor(output, size);
  state.counters["list_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_IoFloorOfTheBirthdayList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvor
