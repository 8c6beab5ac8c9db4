// Sorting the selected events of a large run: 32767 SortElements (DateKey,
// RIN, entry number) with DateKeys of real calendar dates, many of them
// shared, stored and sorted through the record-array operations as the run
// driver does (index 0 unused, indices 1 to 32767 sorted).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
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

// The name index of a marriage run at PAF's limits: 65534 lines of 120
// bytes, two per marriage ("SURNAME, Given and Given SURNAME - (MRIN)
// date"), most people married twice, in the order of the report; sorted as
// text without regard to case, as the index is.
std::vector<std::array<char, 120>> indexLines() {
  static const char* const kSyllables[] = {"al",  "el", "or",  "ber", "cor", "dun", "fen", "gar",
                                           "hol", "is", "jes", "kel", "lor", "mar", "nel", "pen"};
  std::mt19937 rng(1992);
  auto word = [&](int syllables) {
    std::string text;
    for (int k = 0; k < syllables; ++k) text += kSyllables[rng() % 16];
    return text;
  };
  auto upper = [](std::string text) {
    for (char& c : text) c = static_cast<char>(c - 'a' + 'A');
    return text;
  };
  struct Person {
    std::string surnameFirst, givenFirst;
  };
  std::vector<Person> people(16384);
  for (Person& p : people) {
    const std::string surname = upper(word(2 + static_cast<int>(rng() % 2)));
    std::string given = word(1 + static_cast<int>(rng() % 2));
    given[0] = static_cast<char>(given[0] - 'a' + 'A');
    std::string second = word(1 + static_cast<int>(rng() % 2));
    second[0] = static_cast<char>(second[0] - 'a' + 'A');
    p.surnameFirst = surname + ", " + given + " " + second;
    p.givenFirst = given + " " + second + " " + surname;
  }
  std::vector<std::array<char, 120>> lines;
  for (int32_t mrin = 1; mrin <= 32767; ++mrin) {
    const Person& husband = people[rng() % people.size()];
    const Person& wife = people[rng() % people.size()];
    const std::string tail = " - (" + std::to_string(mrin) + ") " + std::to_string(1 + rng() % 28) +
                             " Jan " + std::to_string(1700 + rng() % 300);
    for (const std::string& text : {husband.surnameFirst + " and " + wife.givenFirst + tail,
                                    wife.surnameFirst + " and " + husband.givenFirst + tail}) {
      std::array<char, 120> line;
      line.fill(' ');
      std::copy_n(text.begin(), std::min<size_t>(text.size(), 120), line.begin());
      lines.push_back(line);
    }
  }
  return lines;
}

void BM_SortIndexLines(benchmark::State& state) {
  const std::vector<std::array<char, 120>> lines = indexLines();
  const auto count = static_cast<int32_t>(lines.size());
  releaseAllMemory();
  for (auto _ : state) {
    state.PauseTiming();
    ControlBlock create;
    create.elementSize = 120;
    create.kindOrKeyStart = kConventionalMemory;
    create.countOrFirst = count + 1;
    const int16_t handle = createArray(create, lines[0].data());
    for (int32_t i = 1; i <= count; ++i) storeElement(handle, i, lines[i - 1].data());
    state.ResumeTiming();
    ControlBlock sort;
    sort.exactCase = 0;
    sort.arrayHandle = handle;
    sort.kindOrKeyStart = 1;
    sort.keyType = 2;
    sort.keyLength = 120;
    sort.countOrFirst = 1;
    sort.lastIndex = count;
    benchmark::DoNotOptimize(sortArray(sort));
    state.PauseTiming();
    freeArray(handle);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SortIndexLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvor
