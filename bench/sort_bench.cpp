// Sorting the selected events of a large run: 32767 SortElements (DateKey,
// RIN, entry number) with DateKeys of real calendar dates, many of them
// shared, stored and sorted through the record-array operations as the run
// driver does (index 0 unused, indices 1 to 32767 sorted).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "paf/bytes.h"
#include "recordarray/record_array.h"

namespace kelvor {
namespace {

constexpr int32_t kEvents = 32767;

using SortBytes = std::array<uint8_t, 12>;

int32_t daysInMonth(int32_t month, int32_t year) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Dates of the years firstYear..lastYear; a range of ten years gives about
// 3650 distinct keys, so each is shared by some nine events.
std::vector<SortBytes> randomEvents(int32_t firstYear, int32_t lastYear) {
  std::mt19937 rng(1992);
  std::uniform_int_distribution<int32_t> years(firstYear, lastYear);
  std::uniform_int_distribution<int32_t> months(1, 12);
  std::vector<SortBytes> events(kEvents + 1);
  for (int32_t i = 1; i <= kEvents; ++i) {
    const int32_t year = years(rng);
    const int32_t month = months(rng);
    const int32_t day = std::uniform_int_distribution<int32_t>(1, daysInMonth(month, year))(rng);
    encodeInt32(&events[i][0], month * 1000000 + day * 10000 + year);
    encodeInt32(&events[i][4], i);
    encodeInt32(&events[i][8], i);
  }
  return events;
}

int16_t storeEvents(const std::vector<SortBytes>& events) {
  ControlBlock create;
  create.elementSize = 12;
  create.kindOrKeyStart = kConventionalMemory;
  create.countOrFirst = kEvents + 1;
  const int16_t handle = createArray(create, events[0].data());
  for (int32_t i = 1; i <= kEvents; ++i) storeElement(handle, i, events[i].data());
  return handle;
}

int16_t sortEvents(int16_t handle) {
  ControlBlock sort;
  sort.arrayHandle = handle;
  sort.kindOrKeyStart = 1;
  sort.keyType = 0;
  sort.keyLength = 4;
  sort.countOrFirst = 1;
  sort.lastIndex = kEvents;
  return sortArray(sort);
}

// Create, store, sort and free, as one run does.
void BM_CreateStoreSort32767Events(benchmark::State& state) {
  const std::vector<SortBytes> events =
      randomEvents(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  releaseAllMemory();
  for (auto _ : state) {
    const int16_t handle = storeEvents(events);
    benchmark::DoNotOptimize(sortEvents(handle));
    freeArray(handle);
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_CreateStoreSort32767Events)
    ->Args({1980, 1989})
    ->Args({1800, 1999})
    ->Unit(benchmark::kMillisecond);

// The sort alone.
void BM_Sort32767Events(benchmark::State& state) {
  const std::vector<SortBytes> events =
      randomEvents(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  releaseAllMemory();
  for (auto _ : state) {
    state.PauseTiming();
    const int16_t handle = storeEvents(events);
    state.ResumeTiming();
    benchmark::DoNotOptimize(sortEvents(handle));
    state.PauseTiming();
    freeArray(handle);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_Sort32767Events)
    ->Args({1980, 1989})
    ->Args({1800, 1999})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvor
