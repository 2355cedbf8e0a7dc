/*
 * Tests whether the hit share differs across the rows of a hit-and-miss count table, using the
 * chi-square test of independence, and applies Holm's adjustment to a family of p-values. The
 * expected counts come from the overall hit rate, and the p-value is the upper tail of Boost's
 * chi-squared distribution.
 */
#include "core/report/chi_square.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <cmath>
#include <numeric>

namespace kelmo {

std::optional<ChiSquareTest> chiSquareIndependence(const std::vector<HitMissCount>& rows) {
  std::vector<HitMissCount> used;
  for (const HitMissCount& row : rows)
    if (row.hits >= 0 && row.misses >= 0 && row.hits + row.misses > 0) used.push_back(row);
  double hits = 0.0, misses = 0.0;
  for (const HitMissCount& row : used) {
    hits += static_cast<double>(row.hits);
    misses += static_cast<double>(row.misses);
  }
  if (used.size() < 2 || hits == 0.0 || misses == 0.0) return std::nullopt;

  const double total = hits + misses;
  ChiSquareTest test;
  for (const HitMissCount& row : used) {
    const double runs = static_cast<double>(row.hits + row.misses);
    // Every row expects the overall hit rate. With 30 hits in 100 runs, a row of 20 runs expects 6
    // hits and 14 misses.
    const double expectedHits = runs * hits / total;
    const double expectedMisses = runs * misses / total;
    const double dh = static_cast<double>(row.hits) - expectedHits;
    const double dm = static_cast<double>(row.misses) - expectedMisses;
    test.statistic += dh * dh / expectedHits + dm * dm / expectedMisses;
  }
  test.degreesOfFreedom = static_cast<int>(used.size()) - 1;
  // The statistic is finite and not negative here, and the degrees of freedom positive: the
  // distribution's domain checks cannot fail.
  const boost::math::chi_squared distribution(test.degreesOfFreedom);
  test.pValue = boost::math::cdf(boost::math::complement(distribution, test.statistic));
  // With two columns, min(rows, columns) - 1 is 1, so Cramér's V reduces to sqrt(χ²/N).
  test.cramersV = std::sqrt(test.statistic / total);
  return test;
}

std::vector<double> holmAdjusted(const std::vector<double>& pValues) {
  const std::size_t m = pValues.size();
  std::vector<std::size_t> order(m);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // A stable sort keeps tied p-values in their input order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return pValues[a] < pValues[b]; });
  std::vector<double> adjusted(m, 1.0);
  double running = 0.0;
  for (std::size_t k = 0; k < m; ++k) {
    // Example with m = 3 and p = {0.01, 0.04, 0.03}: in sorted order 0.01, 0.03 and 0.04 scale to
    // 0.03, 0.06 and 0.04. The running maximum then lifts the last to 0.06.
    const double scaled = std::min(1.0, static_cast<double>(m - k) * pValues[order[k]]);
    running = std::max(running, scaled);
    adjusted[order[k]] = running;
  }
  return adjusted;
}

}  // namespace kelmo
