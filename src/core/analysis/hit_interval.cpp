/*
 * Recovers a hit count from ANA1 and runs, then gives its 95 % Wilson score interval; hitInterval
 * chains hitCount into wilsonInterval.
 */
#include "core/analysis/hit_interval.h"

#include <algorithm>
#include <cmath>

namespace kelmo {

std::optional<std::int64_t> hitCount(float ana1, std::int32_t runs) {
  // The negated range test also rejects a NaN ANA1.
  if (runs <= 0 || !(ana1 >= 0.0f && ana1 <= 1.0f)) return std::nullopt;
  // Worked: ANA1 0.35 with 20 runs gives 7 hits.
  return static_cast<std::int64_t>(std::round(static_cast<double>(ana1) * runs));
}

std::optional<HitInterval> hitInterval(float ana1, std::int32_t runs) {
  const auto hits = hitCount(ana1, runs);
  if (!hits) return std::nullopt;
  return wilsonInterval(static_cast<double>(*hits), runs);
}

HitInterval wilsonInterval(double hits, double n) {
  constexpr double z = 1.959963984540054;  // the 97.5 % point of the standard normal
  const double p = hits / n;
  const double z2n = z * z / n;
  const double centre = (p + z2n / 2) / (1 + z2n);
  const double half = z / (1 + z2n) * std::sqrt(p * (1 - p) / n + z2n / (4 * n));
  // The bounds are clamped to [0, 1] against rounding at the edges.
  return HitInterval{std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

}  // namespace kelmo
