#include "core/analysis/hit_interval.h"

#include <gtest/gtest.h>

namespace kelmo {
namespace {

TEST(HitIntervalTest, WilsonScoreIntervalOfTheRoundedHits) {
  struct Case {
    float ana1;
    std::int32_t runs;
    double low, high;
  };
  const Case cases[] = {
      {0.5f, 2, 0.094531, 0.905469},   // 1 of 2
      {1.0f, 2, 0.342380, 1.0},        // all hit: the upper end is 1
      {0.0f, 2, 0.0, 0.657620},        // none hit: the lower end is 0
      {0.33f, 3, 0.061492, 0.792340},  // "%.2f" of 1/3 still means 1 hit
      {0.29f, 100, 0.210148, 0.385389},
  };
  for (const Case& c : cases) {
    const auto interval = hitInterval(c.ana1, c.runs);
    ASSERT_TRUE(interval) << c.ana1;
    EXPECT_NEAR(interval->low, c.low, 1e-6) << c.ana1 << " of " << c.runs;
    EXPECT_NEAR(interval->high, c.high, 1e-6) << c.ana1 << " of " << c.runs;
  }
  // No share (a missing #ANA1 line keeps -1) or no runs: no interval.
  EXPECT_FALSE(hitInterval(-1.0f, 2));
  EXPECT_FALSE(hitInterval(0.5f, 0));
}

}  // namespace
}  // namespace kelmo
