// Elimination selection: every iteration replaces M individuals, chosen by a roulette wheel
// weighted towards the bad ones, with children of the survivors, then mutates BR_MUT of them.

#include <algorithm>

#include "core/engine/engine.h"

namespace kelmo {

void Engine::eliminationLoop() {
  state.currentIteration = 0;
  while (state.currentIteration < settings.I) {
    statistics();
    eliminationChoice();
    refill();
    mutationStep();
    hitTest();
    if (!finishIteration()) break;
    ++state.currentIteration;
  }
}

void Engine::statistics() {
  CPopulacija& p = population_;
  const int n = p.count;
  // 1-2. Best and worst slots; ties keep the lower slot.
  p.worstIndex = 0;
  state.bestIndex = 0;
  double max = p.individuals[0].fitness;
  double min = max;
  for (int i = 1; i < n; ++i) {
    const double f = p.individuals[i].fitness;
    if (f > max) {
      state.bestIndex = i;
      max = f;
    }
    if (f < min) {
      p.worstIndex = i;
      min = f;
    }
  }
  // 3. Cumulative badness and goodness.
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double f = p.individuals[i].fitness;
    p.cumulativeBadness[i] = sum + (max - f);
    sum = p.cumulativeBadness[i];
    p.goodness[i] = f - min;
  }
}

void Engine::eliminationChoice() {
  CPopulacija& p = population_;
  const int n = p.count;
  const int m = settings.run.M;
  auto& cum = p.cumulativeBadness;
  auto& marked = marked_;
  std::fill_n(marked.begin(), n, false);

  // 1. The wheel.
  const double range = p.individuals[state.bestIndex].fitness - p.individuals[p.worstIndex].fitness;
  int highestUnmarked = n - 1;
  double total = cum[highestUnmarked];
  // 2. M draws. A chosen slot holds kMarked (minus infinity), which never reaches a draw, so the
  // scan for the first slot whose cumulative badness reaches r needs no test of the marks; the
  // marks only matter when no slot reaches r.
  for (int e = 0; e < m; ++e) {
    const double r = random_.unit() * total;
    int chosen = -1;
    for (int j = 0; j < n; ++j) {
      if (cum[j] >= r) {
        chosen = j;
        break;
      }
    }
    if (chosen < 0) {
      // The scan ran to the end: the last unmarked slot other than the best.
      for (int j = n - 1; j >= 0; --j) {
        if (!marked[j] && j != state.bestIndex) {
          chosen = j;
          break;
        }
      }
      if (chosen < 0) break;  // cannot happen while M <= n - 2
    }
    marked[chosen] = true;
    p.eliminated[e] = chosen;
    // The slots after the chosen one lose its badness. Marked slots stay at minus infinity.
    const double badness = range - p.goodness[chosen];
    for (int k = chosen + 1; k < n; ++k) cum[k] = cum[k] - badness;
    cum[chosen] = CPopulacija::kMarked;
    while (highestUnmarked >= 0 && marked[highestUnmarked]) --highestUnmarked;
    if (highestUnmarked >= 0) total = cum[highestUnmarked];
  }
  // 3. Survivors in ascending order.
  p.survivorCount = 0;
  for (int j = 0; j < n; ++j) {
    if (!marked[j]) p.survivors[p.survivorCount++] = j;
  }
}

void Engine::refill() {
  CPopulacija& p = population_;
  const int m = settings.run.M;
  const FastModulo& survivors = divisor(survivorDivisor_, static_cast<std::uint32_t>(p.count - m));
  for (int e = 0; e < m; ++e) {
    const int a = p.survivors[random_.below(survivors)];
    int b = p.survivors[random_.below(survivors)];
    while (b == a) b = p.survivors[random_.below(survivors)];
    const CJedinka& child = crossover(p.individuals[a], p.individuals[b]);
    CJedinka& slot = p.individuals[p.eliminated[e]];
    copyInto(slot, child);
    evaluate(slot);
  }
}

void Engine::mutateSlot(CJedinka& individual, int binaryCount) {
  if (settings.representation == Representation::Binary) {
    mutateBinary(individual, binaryCount);
  } else {
    mutateFloat(individual, mutationWidth());
  }
  evaluate(individual);
}

void Engine::mutationStep() {
  CPopulacija& p = population_;
  const FastModulo& n = divisor(populationDivisor_, static_cast<std::uint32_t>(p.count));
  for (int k = 0; k < settings.run.BR_MUT; ++k) {
    auto j = static_cast<int>(random_.below(n));
    while (j == state.bestIndex) j = static_cast<int>(random_.below(n));
    mutateSlot(p.individuals[j], 1);
  }
}

}  // namespace kelmo
