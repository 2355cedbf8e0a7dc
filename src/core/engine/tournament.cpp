// Tournament selection: in each iteration a random number of three-way tournaments, each
// replacing the worst contestant by a child of the other two, then a random number of mutations.

#include "core/engine/engine.h"

namespace kelmo {

void Engine::tournamentLoop() {
  state.currentIteration = 0;
  while (state.currentIteration < settings.I) {
    // A fresh bound is drawn before every test, so the counts are not single draws.
    for (std::uint32_t k = 0; k < random_.below(tenDivisor_); ++k) tournamentStep();
    const FastModulo& mutationBound =
        divisor(mutationDivisor_, static_cast<std::uint32_t>(settings.run.BR_MUT));
    for (std::uint32_t k = 0; k < random_.below(mutationBound); ++k) {
      tournamentMutationStep();
    }
    hitTest();
    if (!finishIteration()) break;
    ++state.currentIteration;
  }
}

void Engine::tournamentStep() {
  CPopulacija& p = population_;
  const FastModulo& n = divisor(populationDivisor_, static_cast<std::uint32_t>(p.count));
  // 1. Three distinct contestants, drawn in order.
  const auto t1 = static_cast<int>(random_.below(n));
  auto t2 = static_cast<int>(random_.below(n));
  while (t2 == t1) t2 = static_cast<int>(random_.below(n));
  auto t3 = static_cast<int>(random_.below(n));
  while (t3 == t1 || t3 == t2) t3 = static_cast<int>(random_.below(n));
  // 2. The lowest fitness loses; among ties T3, then T2.
  const double f1 = p.individuals[t1].fitness;
  const double f2 = p.individuals[t2].fitness;
  const double f3 = p.individuals[t3].fitness;
  int loser = t3;
  if (f3 > f2) loser = t2;
  if (f3 > f1 && f1 < f2) loser = t1;
  // 3. The other two are the parents.
  int first = t1;
  int second = t2;
  if (loser == t2) {
    second = t3;
  } else if (loser == t1) {
    first = t3;
  }
  // 4-5. Their child takes the loser's slot.
  breedInto(p.individuals[first], p.individuals[second], p.individuals[loser]);
}

void Engine::tournamentMutationStep() {
  CPopulacija& p = population_;
  const FastModulo& n = divisor(populationDivisor_, static_cast<std::uint32_t>(p.count));
  auto j = static_cast<int>(random_.below(n));
  while (j == state.bestIndex) j = static_cast<int>(random_.below(n));
  const int count = settings.representation == Representation::Binary
                        ? static_cast<int>(random_.below(threeDivisor_)) + 1
                        : 0;
  mutateSlot(p.individuals[j], count);
}

}  // namespace kelmo
