// The capitals of surnames as a GEDCOM run makes them: a name of ASCII
// alone, which never reaches ICU, against one with letters beyond it, which
// goes through the module. Both alternate in one benchmark so that they
// meet the same caches; x_ascii is the Unicode names' time over the ASCII
// names'.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/unicode_text.h"

namespace kelvor {
namespace {

const std::vector<std::string> kAsciiNames = {"Smith", "de Medici", "Johnson", "O'Brien",
                                              "van der Berg"};
const std::vector<std::string> kUnicodeNames = {"Wałęsa", "Lefèvre", "Núñez", "Straße",
                                                "Чайковский"};

double secondsFor(const std::vector<std::string>& names) {
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < 200; ++round) {
    for (const std::string& name : names) benchmark::DoNotOptimize(upperCaseText(name));
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SurnameCapitals(benchmark::State& state) {
  upperCaseText("Wałęsa");  // the module loaded before the timing
  double ascii = 0, unicode = 0;
  for (auto _ : state) {
    ascii += secondsFor(kAsciiNames);
    unicode += secondsFor(kUnicodeNames);
  }
  const double names = 200.0 * static_cast<double>(kAsciiNames.size() * state.iterations());
  state.counters["ns_ascii"] = ascii / names * 1e9;
  state.counters["ns_unicode"] = unicode / names * 1e9;
  state.counters["x_ascii"] = ascii > 0 ? unicode / ascii : 0;
}
BENCHMARK(BM_SurnameCapitals)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvor
