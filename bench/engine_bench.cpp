// Cost of a complete run per evaluation, next to the bare cost of one evaluation's unavoidable
// work (crossover mask draws, decoding, function 10) measured in the same binary.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/engine/engine.h"
#include "core/engine/random_source.h"
#include "core/engine/test_functions.h"

namespace kelmo {
namespace {

constexpr int kIterations = 1000;

void setUp(Engine& engine, int function, int dim, int population, int a,
           Representation representation) {
  Experiment experiment;
  experiment.RBR_FJE = function;
  experiment.DIM = dim;
  for (int i = 0; i < dim; ++i) {
    experiment.lower[i] = -1.0;
    experiment.upper[i] = 1.0;
  }
  experiment.I = kIterations;
  engine.settings = EngineSettings::fromExperiment(experiment, "bench");
  engine.settings.A = a;
  engine.settings.representation = representation;
  const bool small = population == 10;
  engine.settings.run = RunValues{population, 26, a == 1 ? (small ? 5 : 50) : 0, small ? 3 : 30};
}

// args: function, dim, population, A (1 elimination, 0 tournament), representation
void BM_Run(benchmark::State& state) {
  auto engine = std::make_unique<Engine>(42);
  setUp(*engine, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
        static_cast<int>(state.range(2)), static_cast<int>(state.range(3)),
        static_cast<Representation>(state.range(4)));
  double evaluations = 0;
  for (auto _ : state) {
    engine->run();
    evaluations += engine->state.evaluationCount;
  }
  state.counters["per_evaluation"] =
      benchmark::Counter(evaluations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void runArguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"fn", "dim", "pop", "elim", "fp"});
  for (const auto& [fn, dim] : {std::pair{7, 1}, std::pair{10, 10}}) {
    for (int population : {10, 100}) {
      for (int a : {1, 0}) {
        for (int fp : {0, 1}) b->Args({fn, dim, population, a, fp});
      }
    }
  }
}
BENCHMARK(BM_Run)->Apply(runArguments)->Unit(benchmark::kMicrosecond);

// The unavoidable work of one binary evaluation of function 10 with DIM 10: a 30-bit mask per
// variable (two draws), the uniform crossover of two fixed parents, decoding, the function.
void BM_EvaluationBaseline(benchmark::State& state) {
  constexpr int kDim = 10;
  RandomSource random(42);
  std::array<std::uint32_t, kDim> a{};
  std::array<std::uint32_t, kDim> b{};
  for (int i = 0; i < kDim; ++i) {
    a[i] = random.below(1u << 26);
    b[i] = random.below(1u << 26);
  }
  std::array<double, kDim> lower{};
  std::array<double, kDim> upper{};
  lower.fill(-1.0);
  upper.fill(1.0);
  const double maximum = std::ldexp(1.0, 26) - 1.0;
  std::array<double, kDim> x{};
  double optimum = 0;
  double evaluations = 0;
  for (auto _ : state) {
    for (int i = 0; i < kDim; ++i) {
      const std::uint32_t r = random.rand30();
      const std::uint32_t gene = (a[i] & b[i]) | (r & (a[i] ^ b[i]));
      x[i] = lower[i] + static_cast<double>(gene) / maximum * (upper[i] - lower[i]);
    }
    const FitnessInput input{x.data(), kDim, nullptr, 0};
    benchmark::DoNotOptimize(testFunction(10, input, optimum));
    evaluations += 1;
  }
  state.counters["per_evaluation"] =
      benchmark::Counter(evaluations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluationBaseline);

}  // namespace
}  // namespace kelmo
