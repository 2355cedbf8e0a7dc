#pragma once

// The 95 % Wilson score interval of a combination's hit share: how sure its ANA1 is, given how
// many runs it rests on.

#include <cstdint>
#include <optional>

namespace kelmo {

struct HitInterval {
  double low = 0.0;
  double high = 0.0;
};

// Hits are ANA1 × runs rounded to the nearest whole number (exact while runs ≤ 100, since ANA1
// is written with two decimals). Nothing when runs is not positive or ANA1 is not a share from
// 0 to 1 (a combination whose #ANA1 line is missing).
std::optional<HitInterval> hitInterval(float ana1, std::int32_t runs);

// The interval of `hits` out of `n` counted runs (0 <= hits <= n, n > 0): the pooled
// hit share of several combinations.
HitInterval wilsonInterval(double hits, double n);

// The hits of a combination: ANA1 x runs rounded; nothing when it has no hit share.
std::optional<std::int64_t> hitCount(float ana1, std::int32_t runs);

}  // namespace kelmo
