// The roulette of elimination selection against a plain transcription of its rule, on
// populations with ties, values that round unevenly, infinities and NaN.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/engine/engine.h"

namespace kelmo {
namespace {

// Slots eliminated, in the order they were chosen, and surviving slots in slot order.
struct Choice {
  std::vector<int> eliminated;
  std::vector<int> survivors;
};

// Scan every slot in order; marked slots hold -1.0 and are skipped.
Choice referenceChoice(const std::vector<double>& fitness, int m, RandomSource& random) {
  // best and worst are the first slots holding the strict maximum and minimum. Comparisons with
  // NaN are false, so a NaN after slot 0 never becomes best or worst.
  const int n = static_cast<int>(fitness.size());
  int best = 0;
  int worst = 0;
  double max = fitness[0];
  double min = fitness[0];
  for (int i = 1; i < n; ++i) {
    if (fitness[i] > max) {
      best = i;
      max = fitness[i];
    }
    if (fitness[i] < min) {
      worst = i;
      min = fitness[i];
    }
  }
  std::vector<double> cum(n);
  std::vector<double> goodness(n);
  std::vector<bool> marked(n, false);
  double sum = 0.0;
  // cum is a running sum of max - fitness, so lower fitness gets a wider slot. For fitness
  // {3,1,2}, max is 3 and cum is {0,2,3}.
  for (int i = 0; i < n; ++i) {
    cum[i] = sum + (max - fitness[i]);
    sum = cum[i];
    goodness[i] = fitness[i] - min;
  }
  const double range = fitness[best] - fitness[worst];
  double total = cum[n - 1];
  Choice choice;
  for (int e = 0; e < m; ++e) {
    const double r = random.unit() * total;
    int chosen = -1;
    // chosen trails the last unmarked slot other than best, which is the fallback when no cum
    // reaches r (as with NaN). The first unmarked slot with cum >= r wins, even if it is best. For
    // {3,1,2} with r = 2.5, slot 0 is best and is passed over, and slot 2 (cum 3) is chosen.
    for (int j = 0; j < n; ++j) {
      if (marked[j]) continue;
      if (j != best) chosen = j;
      if (cum[j] >= r) {
        chosen = j;
        break;
      }
    }
    marked[chosen] = true;
    cum[chosen] = -1.0;
    choice.eliminated.push_back(chosen);
    for (int k = chosen + 1; k < n; ++k) {
      // range - goodness[chosen] equals max - fitness[chosen], the width of the chosen slot.
      // Subtracting it from every later unmarked slot closes the gap it leaves.
      if (!marked[k]) cum[k] = cum[k] - (range - goodness[chosen]);
    }
    // The wheel's new total is the cum of the last unmarked slot. In the example this becomes
    // cum[1] = 2.
    for (int k = n - 1; k >= 0; --k) {
      if (!marked[k]) {
        total = cum[k];
        break;
      }
    }
  }
  for (int j = 0; j < n; ++j) {
    if (!marked[j]) choice.survivors.push_back(j);
  }
  return choice;
}

// Loads the fitness values into the engine's population and calls statistics() before
// eliminationChoice(). It then copies the first m eliminated slots and all survivors.
Choice engineChoice(Engine& engine, const std::vector<double>& fitness, int m) {
  const int n = static_cast<int>(fitness.size());
  engine.settings.run = RunValues{n, 8, m, 0};
  engine.population().count = n;
  for (int i = 0; i < n; ++i) engine.population().individuals[i].fitness = fitness[i];
  engine.statistics();
  engine.eliminationChoice();
  const CPopulacija& p = engine.population();
  Choice choice;
  choice.eliminated.assign(p.eliminated.begin(), p.eliminated.begin() + m);
  choice.survivors.assign(p.survivors.begin(), p.survivors.begin() + p.survivorCount);
  return choice;
}

TEST(EliminationWheel, ChoosesExactlyAsTheSlotScanDoes) {
  auto engine = std::make_unique<Engine>(77);
  RandomSource values(2024);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int round = 0; round < 3000; ++round) {
    const int n = 3 + static_cast<int>(values.below(kMaxPopulation - 2));
    const int m = static_cast<int>(values.below(static_cast<std::uint32_t>(n - 1)));
    std::vector<double> fitness(n);
    const int kind = round % 6;
    for (double& f : fitness) {
      switch (kind) {
        case 0:  // spread values
          f = values.real(-5.0, 5.0);
          break;
        case 1:  // few distinct values: ties everywhere
          f = static_cast<double>(values.below(3));
          break;
        case 2:  // values whose differences round unevenly
          // Doubles near 1e16 are spaced 2 apart, so these values and their differences round.
          f = 1e16 + values.real(0.0, 8.0);
          break;
        case 3:  // huge and tiny magnitudes mixed
          f = values.below(2) ? values.real(-1e300, 1e300) : values.real(-1e-300, 1e-300);
          break;
        case 4:  // infinities
          f = values.below(10) == 0 ? (values.below(2) ? inf : -inf) : values.real(0.0, 1.0);
          break;
        default:  // NaN
          f = values.below(8) == 0 ? nan : values.real(0.0, 1.0);
          break;
      }
    }
    // A copy of the engine's random source, so the reference draws the same numbers. The last
    // assert checks that the engine used exactly as many draws.
    RandomSource reference = engine->random();
    const Choice expected = referenceChoice(fitness, m, reference);
    const Choice actual = engineChoice(*engine, fitness, m);
    ASSERT_EQ(actual.eliminated, expected.eliminated) << "round " << round << " kind " << kind;
    ASSERT_EQ(actual.survivors, expected.survivors) << "round " << round;
    ASSERT_EQ(engine->random().state(), reference.state());
  }
}

}  // namespace
}  // namespace kelmo
