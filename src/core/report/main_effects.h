#pragma once

// The main effect of every varied parameter: for each of its values, the combinations with that
// value pooled over the other parameters; and whether the values differ in hit share.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/report/chi_square.h"
#include "core/report/pooled_aggregates.h"
#include "core/report/sweep_summary.h"

namespace kelmo {

struct EffectLevel {
  std::int32_t value = 0;
  PooledAggregates pooled;
};

struct MainEffect {
  Parameter parameter = Parameter::V_POP;
  std::vector<EffectLevel> levels;  // by value, ascending
  std::optional<ChiSquareTest> test;
  std::optional<double> holmP;  // the test's p-value corrected over the tested parameters
  // The largest pooled hit share less the smallest; nothing when no value has a share.
  std::optional<double> shareRange;
};

// One effect per varied parameter, in parameter order.
std::vector<MainEffect> mainEffects(const SweepSummary& summary);

}  // namespace kelmo
