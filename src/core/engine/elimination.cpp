// Elimination selection: every iteration replaces M individuals, chosen by a roulette wheel
// weighted towards the bad ones, with children of the survivors, then mutates BR_MUT of them.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/engine/engine.h"

namespace kelmo {
namespace {

// The first position in values[0..count) whose value reaches r, or `count` when none does.
// `sorted`: the values are known to be non-decreasing (and not NaN), so a branch-free binary
// search finds the same position as a scan from the start would.
int firstReaching(const double* values, int count, double r, bool sorted) {
  if (!sorted) {
    for (int i = 0; i < count; ++i) {
      if (values[i] >= r) return i;
    }
    return count;
  }
  if (count <= 32) {
    // Sorted: the values below r are exactly the ones before the position.
    int below = 0;
    for (int i = 0; i < count; ++i) below += values[i] < r ? 1 : 0;
    return below;
  }
  // Invariant: every position before `base` is below r. Arithmetic instead of branches: where a
  // draw lands is unpredictable.
  int base = 0;
  int length = count;
  while (length > 0) {
    const int half = length / 2;
    const int below = values[base + half] < r ? 1 : 0;
    base += below * (half + 1);
    length = half + below * (length - 2 * half - 1);
  }
  return base;
}

}  // namespace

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

  // The wheel is kept as the list of unchosen slots in ascending order with their cumulative
  // badness: choosing a slot removes it from the list, which is what the marks of the
  // cumulative array express. While the values are non-decreasing (always, but for rounding in
  // rare cases or a fitness that is not a number, which are checked) the first slot that reaches
  // a draw is found by binary search.
  std::array<std::int32_t, kMaxPopulation>& slots = p.survivors;
  std::array<double, kMaxPopulation>& values = wheel_;
  bool sorted = true;
  for (int j = 0; j < n; ++j) {
    slots[j] = j;
    values[j] = cum[j];
    if (!std::isfinite(values[j]) || (j > 0 && !(values[j - 1] <= values[j]))) sorted = false;
  }
  int count = n;

  // 1. The wheel.
  const double range = p.individuals[state.bestIndex].fitness - p.individuals[p.worstIndex].fitness;
  // 2. M draws. They do not depend on the wheel: take them first, so their divisions overlap.
  std::array<double, kMaxPopulation> draws;
  for (int e = 0; e < m; ++e) draws[e] = random_.unit();
  for (int e = 0; e < m && count > 0; ++e) {
    const double total = values[count - 1];
    const double r = draws[e] * total;
    int position = firstReaching(values.data(), count, r, sorted);
    if (position == count) {
      // No slot reached r: the last unchosen slot other than the best.
      do {
        --position;
      } while (position >= 0 && slots[position] == state.bestIndex);
      if (position < 0) break;  // cannot happen while M <= n - 2
    }
    const int chosen = slots[position];
    p.eliminated[e] = chosen;
    // The slots after the chosen one lose its badness; then it leaves the wheel.
    const double badness = range - p.goodness[chosen];
    if (!std::isfinite(badness)) sorted = false;
    for (int i = position + 1; i < count; ++i) {
      values[i - 1] = values[i] - badness;
      slots[i - 1] = slots[i];
    }
    --count;
    if (position > 0 && position < count && !(values[position - 1] <= values[position])) {
      sorted = false;
    }
  }
  // 3. The slots left are the survivors, in ascending order. The cumulative array shows the
  // wheel as it ended: chosen slots hold kMarked.
  p.survivorCount = count;
  std::fill_n(cum.begin(), n, CPopulacija::kMarked);
  for (int i = 0; i < count; ++i) cum[slots[i]] = values[i];
}

void Engine::refill() {
  CPopulacija& p = population_;
  const int m = settings.run.M;
  const FastModulo& survivors = divisor(survivorDivisor_, static_cast<std::uint32_t>(p.count - m));
  for (int e = 0; e < m; ++e) {
    const int a = p.survivors[random_.below(survivors)];
    int b = p.survivors[random_.below(survivors)];
    while (b == a) b = p.survivors[random_.below(survivors)];
    breedInto(p.individuals[a], p.individuals[b], p.individuals[p.eliminated[e]]);
  }
}

void Engine::mutateSlot(CJedinka& individual, int binaryCount) {
  if (settings.representation == Representation::Binary) {
    mutateBinaryAndEvaluate(individual, binaryCount);
  } else {
    mutateFloat(individual, mutationWidth());
    evaluate(individual);
  }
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
