#pragma once

// One genetic-algorithm engine: its settings, its run-wide state, its random source, its
// population and the crossover buffer, all in one object, so runs can be repeated and run side by
// side. Not thread-safe; one run at a time per engine.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/engine/engine_settings.h"
#include "core/engine/fast_modulo.h"
#include "core/engine/jedinka.h"
#include "core/engine/population.h"
#include "core/engine/random_source.h"
#include "core/engine/run_hooks.h"

namespace kelmo {

struct EngineState {
  std::int32_t currentIteration = 0;
  double bestFitness = 0.0;
  std::int32_t bestIndex = 0;
  double printBaseline = 0.0;  // fitness of the last improvement that passed the print test
  std::int32_t evaluationCount = 0;
  double knownOptimum = 0.0;  // of the function evaluated last
  std::int32_t hitFlag = 0;
  std::int32_t hitIteration = -1;
  float finalBest = 0.0f;
  double totalWork = 0.0;  // iterations planned over the whole run of a series
  double workDone = 0.0;
};

class Engine {
 public:
  explicit Engine(std::uint32_t seed = 1);

  EngineSettings settings;
  EngineState state;

  RandomSource& random() { return random_; }
  CPopulacija& population() { return population_; }
  const CJedinka& crossoverBuffer() const { return crossoverBuffer_; }

  // Both may be null (then nothing stops the run and result lines go nowhere). Not owned.
  void setIterationHook(IterationHook* hook) { hook_ = hook; }
  void setResultSink(ResultSink* sink) { sink_ = sink; }
  IterationHook* iterationHook() const { return hook_; }

  // One complete run with the current settings; ends with the best individual's result line.
  void run();

  // Puts every per-run value and buffer back as a newly constructed engine has them and sets the
  // generator state: the start of an independent run. Settings and hooks stay.
  void resetForIndependentRun(std::uint32_t generatorState);

  // --- The individual ---
  void randomInit(CJedinka& individual);
  void copyInto(CJedinka& to, const CJedinka& from) const;  // active representation + fitness
  void evaluate(CJedinka& individual);
  // Builds the child of `first` and `second` in the crossover buffer; may mutate and re-evaluate
  // `second` when the parents are identical. Returns the buffer.
  const CJedinka& crossover(CJedinka& first, CJedinka& second);
  // crossover(), then copyInto(slot) and evaluate(slot), in one pass where it can.
  void breedInto(CJedinka& first, CJedinka& second, CJedinka& slot);
  // Binary mutation with a count (each variable gets `count` random bit flips among its lowest
  // `bits` bits), then the evaluation that always follows it.
  void mutateBinaryAndEvaluate(CJedinka& individual, int count);
  void mutateFloat(CJedinka& individual, double width);
  double mutationWidth();

  // --- The population and elimination selection ---
  void construct(int n);
  void statistics();
  void eliminationChoice();
  void refill();
  void mutationStep();
  void hitTest();
  void eliminationLoop();

  // --- Tournament selection ---
  void tournamentLoop();
  void tournamentStep();
  void tournamentMutationStep();

  // Writes the individual as a result line through the sink.
  void printLine(const CJedinka& individual);

 private:
  void evaluateDecoded(CJedinka& individual);  // evaluation from step 2 on
  // Variable i of a gene: lower + gene / (2^bits - 1) * (upper - lower), in that order.
  double decode(int i, std::uint32_t gene, double maximum) const {
    return settings.lower[i] +
           static_cast<double>(gene) / maximum * (settings.upper[i] - settings.lower[i]);
  }
  double hitPrecision() const;  // the largest quantisation step over the variables
  bool finishIteration();       // stop test, progress, event processing; false: leave the loop
  void mutateSlot(CJedinka& individual, int binaryCount);
  // The random source's modulo for a divisor, prepared once while the divisor stays the same.
  static const FastModulo& divisor(FastModulo& cache, std::uint32_t d) {
    if (cache.divisor() != d) cache = FastModulo(d);
    return cache;
  }

  RandomSource random_;
  CPopulacija population_;
  CJedinka crossoverBuffer_;
  bool crossoverBufferReady_ = false;
  IterationHook* hook_ = nullptr;
  ResultSink* sink_ = nullptr;
  std::string line_;                    // reused for every result line
  std::optional<double> runPrecision_;  // the hit test's precision while a run is on
  // Prepared divisors of the draws that repeat within a run.
  FastModulo populationDivisor_, survivorDivisor_, bitsDivisor_, mutationDivisor_;
  FastModulo threeDivisor_{3}, tenDivisor_{10};
  std::array<double, kMaxPopulation> wheel_{};  // cumulative badness of the unchosen slots
};

}  // namespace kelmo
