// The selection phase on a database at PAF's limits: 32767 individuals and
// 32767 marriages, every one with full names and dates.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/screen_progress.h"
#include "pafwrite/paf_writer.h"
#include "platform/console.h"
#include "recordarray/record_array.h"
#include "run/run_files.h"
#include "selection/run_driver.h"

namespace kelvor {
namespace {

// Measures selectAndSort on a generated database, once for birthdays and once for marriages. Both
// benchmarks go through selectAll, which shares one LimitDatabase, built on first use, and
// prepares the settings, file headers and screen context before the timed loop. Each iteration
// then starts from a fresh RunState and releases its array and work file before the next.
constexpr int kRecords = 32767;

// Splits one number into day, month and year; 336 is 28 days times 12 months. Seed 1000 with
// firstYear 1700 gives day 21, month index 11 and year offset 2, so "21 DEC 1702". Days stop at
// 28, which makes each date valid in any month.
std::string dateText(uint32_t seed, int firstYear) {
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  return std::to_string(seed % 28 + 1) + " " + kMonths[(seed / 28) % 12] + " " +
         std::to_string(firstYear + static_cast<int>((seed / 336) % 250));
}

// The database, written once into a directory of its own.
class LimitDatabase {
 public:
  LimitDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvor-bench-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) return;
    directory_ = std::string(name.data()) + "/";
    pafwriter::PafDatabase db;
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps modulo 2^32, and the fixed seed repeats the same sequence in each
    // process. Adding or reordering calls changes all the data generated after that point.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 1; i <= kRecords; ++i) {
      pafwriter::Person p;
      // Odd record numbers are men and even ones women; the marriages below rely on this.
      p.sex = i % 2 == 1 ? 'M' : 'F';
      p.surname = "Surname" + std::to_string(next() % 2000);
      p.given1 = "Given" + std::to_string(next() % 700);
      p.given2 = "Middle" + std::to_string(next() % 300);
      p.birthDate = dateText(next() >> 8, 1700);
      p.idNumber = std::to_string(i);
      db.addPerson(p);
    }
    for (int i = 1; i <= kRecords; ++i) {
      pafwriter::Marriage m;
      // The remainder runs from 0 to 16382, so husbands get odd numbers 1 to 32765 and wives even
      // numbers 2 to 32766. People may repeat, about two marriages each on average.
      m.husband = static_cast<int>(2 * (next() % (kRecords / 2)) + 1);
      m.wife = static_cast<int>(2 * (next() % (kRecords / 2)) + 2);
      m.date = dateText(next() >> 8, 1720);
      db.addMarriage(m);
    }
    if (!db.write(directory_)) written_ = false;
  }
  ~LimitDatabase() {
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
  }
  const std::string& directory() const { return directory_; }
  // An empty directory_ marks a failed mkdtemp, which leaves written_ at true, so both must be
  // checked.
  bool ready() const { return !directory_.empty() && written_; }

 private:
  std::string directory_;
  bool written_ = true;
};

const LimitDatabase& limitDatabase() {
  static LimitDatabase database;
  return database;
}

void selectAll(benchmark::State& state, EventType type) {
  if (!limitDatabase().ready()) {
    state.SkipWithError("the database could not be written");
    return;
  }
  const std::string& directory = limitDatabase().directory();
  VirtualConsole vc;
  ProgramState program;
  program.settings = RunSettings::defaults(2000);
  program.settings.eventType = type;
  program.settings.marriedNames = true;
  program.dataDirectory = directory;
  program.settings.indivHeader = readPafHeader(directory, kIndividualFileName).value();
  program.settings.marrHeader = readPafHeader(directory, kMarriageFileName).value();
  Context screenContext{vc.console, program};
  ScreenRun screenRun(screenContext);
  RunContext& context = screenRun.context();
  int32_t events = 0;
  for (auto _ : state) {
    RunState run;
    if (!selectAndSort(context, run, presetStart(0))) {
      state.SkipWithError("the selection did not complete");
      break;
    }
    events = run.eventCount;
    // Cleanup is inside the timed loop and counts toward the result.
    run.array.reset();
    run.workFile.remove();
  }
  state.counters["events"] = events;
}

void BM_AllBirthdays(benchmark::State& state) { selectAll(state, EventType::Birthdays); }
void BM_AllMarriages(benchmark::State& state) { selectAll(state, EventType::Marriages); }

BENCHMARK(BM_AllBirthdays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllMarriages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvor
