#include "core/engine/engine.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "core/common/vector_state.h"
#include "core/engine/print_format.h"

namespace kelmo {

Engine::Engine(std::uint32_t seed) : random_(seed) { line_.reserve(256); }

void Engine::run() {
  // Whatever ran on this thread before (a window's painting), or the thread that started it, the
  // run's arithmetic goes at full speed.
  clearUpperVectorState();
  // Every run starts like the first run after the program starts.
  state.currentIteration = 0;
  state.bestFitness = 0.0;
  state.bestIndex = 0;
  state.printBaseline = 0.0;
  state.evaluationCount = 0;

  construct(settings.run.V_POP);
  runPrecision_ = hitPrecision();
  if (settings.A == 0) {
    tournamentLoop();
  } else {
    eliminationLoop();
  }
  runPrecision_.reset();
  // The best individual is always written, whatever the print options say.
  printLine(population_.individuals[state.bestIndex]);
}

void Engine::construct(int n) {
  population_.count = n;
  for (int i = 0; i < n; ++i) {
    CJedinka& individual = population_.individuals[i];
    individual = CJedinka{};
    randomInit(individual);
    individual.index = i;
    evaluate(individual);
  }
  state.bestIndex = 0;
  state.bestFitness = population_.individuals[0].fitness;
}

double Engine::hitPrecision() const {
  const double steps = static_cast<double>((1ull << (settings.run.BR_B & 31)) - 1);
  double precision = 0.0;
  for (int i = 0; i < settings.DIM; ++i) {
    const double d = (settings.upper[i] - settings.lower[i]) / steps;
    if (d > precision) precision = d;
  }
  return precision;
}

void Engine::hitTest() {
  // Bounds, DIM and BR_B stay as they are during a run: run() works the precision out once.
  const double precision = runPrecision_ ? *runPrecision_ : hitPrecision();
  if (std::fabs(state.bestFitness - state.knownOptimum) < precision && state.hitFlag == 0) {
    state.hitIteration = state.currentIteration;
    state.hitFlag = 1;
  }
  state.finalBest = static_cast<float>(state.bestFitness);
}

bool Engine::finishIteration() {
  if (hook_ && hook_->stopRequested()) return false;
  const auto runPercent =
      static_cast<int>(static_cast<std::int64_t>(state.currentIteration) * 100 / settings.I);
  const int totalPercent =
      state.totalWork > 0 ? static_cast<int>(state.workDone * 100 / state.totalWork) : 0;
  state.workDone += 1;
  if (hook_) hook_->iterationDone(runPercent, totalPercent);
  return true;
}

void Engine::printLine(const CJedinka& individual) {
  if (!sink_) return;
  const PrintContext context{settings.DIM, settings.run.BR_B, state.currentIteration,
                             settings.projectName};
  writeResultLine(*sink_, line_, settings.printFormat, individual, context);
}

}  // namespace kelmo
