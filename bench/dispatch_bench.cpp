// How many run requests a second the writing rank of kelmo-mpi can serve, the transport left
// out: for every run a computing rank finishes, rank 0 reads its report, writes the run group in
// task order and hands the next task out. The computing ranks are simulated in this process and
// their runs cost nothing; they finish in a random order among the runs in flight, as runs of
// unequal cost do.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/sweep/ordered_writer.h"
#include "core/sweep/sweep_codec.h"
#include "core/sweep/sweep_file.h"
#include "core/sweep/sweep_plan.h"
#include "core/sweep/task_dispatcher.h"

namespace kelmo {
namespace {

// 100 combinations of 1000 runs each.
Experiment manyRuns() {
  Experiment e;
  e.mode = Mode::Series1;
  e.p1 = {10, 1000, 10};
  e.J = 1000;
  e.I = 1;
  return e;
}

// A finished run whose result has `lines` lines of a usual print format ("R: V V F.").
std::string reportOfARun(int lines) {
  RunResult run;
  run.evaluations = 40000;
  run.hitIteration = 1200;
  run.hitFlag = 1;
  for (int i = 0; i < lines; ++i) run.lines.push_back(" 1500: -0.000084 0.000072 1.000000\n");
  return encodeWorkReport(1, {run});
}
// Where a report of one run holds the run's task number: after `wanted`, the run count and the
// length of the run's bytes.
constexpr std::size_t kTaskAt = sizeof(std::uint32_t) + 2 * sizeof(std::uint64_t);

// args: computing ranks (one thread each), result lines per run
void BM_Rank0ServesRunRequests(benchmark::State& state) {
  const int ranks = static_cast<int>(state.range(0));
  const SweepPlan plan = makeSweepPlan(manyRuns(), "bench.ul", 7, std::nullopt);
  std::string report = reportOfARun(static_cast<int>(state.range(1)));
  const std::string path =
      (std::filesystem::temp_directory_path() / "kelmo-dispatch-bench.izl").string();
  std::mt19937 random(7);
  WorkReport received;
  std::vector<TaskDispatcher::Grant> grants;
  std::vector<std::pair<int, std::uint64_t>> inFlight;  // rank, task
  for (auto _ : state) {
    SweepFile file;
    file.open(path, SweepFile::OpenMode::Overwrite);
    OrderedWriter writer(plan, file, 0, "");
    TaskDispatcher dispatcher(0, plan.taskCount(), ranks, 16 * static_cast<std::size_t>(ranks));
    for (int rank = 0; rank < ranks; ++rank) dispatcher.want(rank, 1);
    for (;;) {
      grants.clear();
      dispatcher.handOut(writer.nextTask(), grants);
      for (const TaskDispatcher::Grant& grant : grants)
        if (grant.count > 0) inFlight.emplace_back(grant.requester, grant.first);
      if (inFlight.empty()) break;
      // A run in flight finishes and its rank reports it.
      std::swap(inFlight[random() % inFlight.size()], inFlight.back());
      const auto [rank, task] = inFlight.back();
      inFlight.pop_back();
      std::memcpy(report.data() + kTaskAt, &task, sizeof task);
      decodeWorkReport(report, received);
      for (RunResult& run : received.runs) writer.accept(std::move(run));
      dispatcher.want(rank, received.wanted);
    }
    if (!writer.finished()) state.SkipWithError("the sweep did not finish");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(plan.taskCount()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_Rank0ServesRunRequests)
    ->Args({1, 5})
    ->Args({1000, 5})
    ->Args({1000, 50})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmo
