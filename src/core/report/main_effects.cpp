/*
 * For each varied parameter, pools the ranked combinations by each of its values and tests whether
 * hit shares differ across those values. Pooling, counting and testing run per parameter. Holm's
 * correction runs once at the end over the p-values of the tests that could be made, and is mapped
 * back in the order they were collected.
 */
#include "core/report/main_effects.h"

#include <algorithm>
#include <iterator>

namespace kelmo {

std::vector<MainEffect> mainEffects(const SweepSummary& summary) {
  // 1 - Every value's combinations pooled, and the test on their hit counts.
  std::vector<MainEffect> effects;
  for (const Parameter parameter : summary.varied) {
    MainEffect effect;
    effect.parameter = parameter;
    const auto& values = summary.values[static_cast<std::size_t>(parameter)];
    effect.levels.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) effect.levels[i].value = values[i];
    for (const RunRecord& record : summary.ranked) {
      // lower_bound on the summary's sorted value list gives the level index, so each record adds
      // to one level of this parameter.
      const auto at =
          std::lower_bound(values.begin(), values.end(), parameterValue(record, parameter));
      effect.levels[static_cast<std::size_t>(std::distance(values.begin(), at))].pooled.add(record);
    }

    std::vector<HitMissCount> counts;
    // Both start outside [0, 1]. highest stays negative only when no level has a share, and
    // shareRange then stays empty.
    double lowest = 2.0, highest = -1.0;
    for (const EffectLevel& level : effect.levels) {
      // Misses are hitRuns minus hits, so runs without a hit count add to neither column.
      counts.push_back({level.pooled.hits(), level.pooled.hitRuns() - level.pooled.hits()});
      if (const auto share = level.pooled.hitShare()) {
        lowest = std::min(lowest, *share);
        highest = std::max(highest, *share);
      }
    }
    if (highest >= 0.0) effect.shareRange = highest - lowest;
    effect.test = chiSquareIndependence(counts);
    effects.push_back(std::move(effect));
  }

  // 2 - Holm's correction over the parameters that could be tested.
  std::vector<double> pValues;
  for (const MainEffect& effect : effects)
    if (effect.test) pValues.push_back(effect.test->pValue);
  const std::vector<double> adjusted = holmAdjusted(pValues);
  std::size_t next = 0;
  // adjusted has one entry per tested effect, in collection order. Walking the effects again with
  // the same test check pairs each with its own value.
  for (MainEffect& effect : effects)
    if (effect.test) effect.holmP = adjusted[next++];
  return effects;
}

}  // namespace kelmo
