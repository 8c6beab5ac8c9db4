// The PAF database at PAF's limits (bench_data.h: 32767 individuals and
// 32767 marriages with full names, dates and places) read into the family
// tree, beside the pass of the program's own readers over the same records
// that a full scan makes: what the tree costs over reading the files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_data.h"
#include "paf/names.h"
#include "paf/paf_files.h"
#include "tree/paf_tree.h"

namespace kelvor {
namespace {

const bench::LimitDirectory& limitFiles() { return bench::limitDirectory(); }

void BM_PafTreeOfLimitDatabase(benchmark::State& state) {
  if (!limitFiles().ready()) {
    state.SkipWithError("the database could not be written");
    return;
  }
  size_t people = 0;
  for (auto _ : state) {
    StatusOr<tree::PafTree> read = tree::readPafTree(limitFiles().directory());
    if (!read.isOk()) {
      state.SkipWithError("the database could not be read");
      break;
    }
    people = read.value().tree.individuals.size();
    benchmark::DoNotOptimize(read.value().tree.texts.data());
  }
  state.counters["people"] = static_cast<double>(people);
}

// The files opened and every record decoded, as the readers do it.
void BM_PafReadersOfLimitDatabase(benchmark::State& state) {
  if (!limitFiles().ready()) {
    state.SkipWithError("the database could not be written");
    return;
  }
  const std::string& directory = limitFiles().directory();
  for (auto _ : state) {
    NameFile names(directory);
    PafFile indiv, marr;
    indiv.open(directory, kIndividualFileName, kIndividualRecordLength);
    marr.open(directory, kMarriageFileName, kMarriageRecordLength);
    IndividualRecord r;
    MarriageRecord m;
    for (int32_t rin = 1; rin <= bench::kLimitRecords; ++rin) {
      readIndividual(indiv, rin, r);
      benchmark::DoNotOptimize(r);
    }
    for (int32_t mrin = 1; mrin <= bench::kLimitRecords; ++mrin) {
      readMarriage(marr, mrin, m);
      benchmark::DoNotOptimize(m);
    }
    benchmark::DoNotOptimize(names.text(1).data());
  }
}

BENCHMARK(BM_PafTreeOfLimitDatabase)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PafReadersOfLimitDatabase)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kelvor
