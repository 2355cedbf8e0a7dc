// The analysis of a large series: ranking and table build over 1,000,000 run records, the work
// behind the wait cursor when the evaluation or a list selection changes (goal: under 0.5 s each),
// and building the distinct-value index when the analysis opens.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/analysis/analysis_data.h"
#include "core/analysis/analysis_table.h"
#include "core/analysis/run_sort.h"

namespace kelmo {
namespace {

constexpr std::int32_t kRuns = 10;  // per combination: 100,000 combinations

// A sweep of 1,000,000 runs as the runner writes it: combinations in sweep order, each with its
// runs, and aggregates on the last run only.
const std::vector<RunRecord>& sweep() {
  static const std::vector<RunRecord> records = [] {
    std::vector<RunRecord> out;
    out.reserve(1'000'000);
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (std::int32_t pop = 10; pop < 260; pop += 10)          // 25 values
      for (std::int32_t bits = 8; bits < 28; ++bits)           // 20
        for (std::int32_t m = 1; m <= 20; ++m)                 // 20
          for (std::int32_t mut = 1; mut <= 10; ++mut)         // 10
            for (std::int32_t run = 1; run <= kRuns; ++run) {  // 10
              RunRecord r;
              r.V_POP = pop;
              r.BR_B = bits;
              r.M = m;
              r.BR_MUT = mut;
              r.run = run;
              r.runs = kRuns;
              r.resultOffset = static_cast<std::int64_t>(out.size()) * 120;
              r.resultLines = 3;
              if (run == kRuns) {
                const std::uint32_t hits = next() % (kRuns + 1);
                r.ANA1 = static_cast<float>(hits) / kRuns;
                r.ANA2 = hits ? static_cast<std::int32_t>(next() % 1000) : -1;
                r.ANA3 = static_cast<float>(next() % 1000000) / 1e6f;
              }
              out.push_back(r);
            }
    return out;
  }();
  return records;
}

void BM_SortRuns(benchmark::State& state) {
  const auto evaluation = static_cast<Evaluation>(state.range(0));
  std::vector<RunRecord> records;
  for (auto _ : state) {
    state.PauseTiming();
    records = sweep();  // every sort starts from the file's order
    state.ResumeTiming();
    sortRuns(records, evaluation);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sweep().size()));
}
BENCHMARK(BM_SortRuns)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BuildTable(benchmark::State& state) {
  std::vector<RunRecord> records = sweep();
  sortRuns(records, Evaluation::Hits);
  TableRequest request;
  request.xParameter = Parameter::V_POP;
  request.yParameter = Parameter::M;
  request.evaluation = Evaluation::Hits;
  request.fixed = {FixedValue{Parameter::BR_B, "12"}, FixedValue{Parameter::BR_MUT, "05"}};
  GnuplotOptions options;
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto table = buildTable(records, request, options);
    rows = table.size();
    benchmark::DoNotOptimize(table.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_BuildTable)->Unit(benchmark::kMillisecond);

void BM_BuildAnalysisData(benchmark::State& state) {
  for (auto _ : state) {
    const AnalysisData data = buildAnalysisData(sweep());
    benchmark::DoNotOptimize(data.derived.largestRuns);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sweep().size()));
}
BENCHMARK(BM_BuildAnalysisData)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmo
