/*
 * Tests of RandomSource: the first 15-bit draws of seed 1, below() built from two draws, real()
 * scaling one draw onto an interval, and a rough uniformity check.
 */
#include "core/engine/random_source.h"

#include <gtest/gtest.h>

namespace kelmo {
namespace {

TEST(RandomSource, FirstDrawsOfSeedOneAreTheClassicSequence) {
  RandomSource random(1);
  const unsigned expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  // Each rand15 draw lies in 0 to 32767, and seed 1 must start with exactly these ten values.
  for (unsigned value : expected) EXPECT_EQ(random.rand15(), value);
}

TEST(RandomSource, BelowCombinesTwoDrawsLowBitsFirst) {
  RandomSource random(1);
  // 41 | 18467 << 15 = 605126697
  EXPECT_EQ(random.below(1000000000u), 605126697u);
  RandomSource again(1);
  // below(10) takes the same two draws and reduces their combination modulo 10.
  EXPECT_EQ(again.below(10), 605126697u % 10);
  RandomSource one(99);
  // A bound of 1 leaves only 0, however many draws are made.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(one.below(1), 0u);
}

TEST(RandomSource, RealCoversBothEndsAndReversedIntervals) {
  RandomSource random(1);
  // real(a, b) is a + draw / 32767 * (b - a); the first draw, 41, gives this value.
  EXPECT_DOUBLE_EQ(random.real(-1.0, 1.0), -1.0 + 41.0 / 32767.0 * 2.0);
  // A state whose next draw is 32767 gives the upper end exactly; find one by search.
  RandomSource probe(0);
  for (std::uint32_t seed = 0;; ++seed) {
    probe.seed(seed);
    if (probe.rand15() == 32767) {
      probe.seed(seed);
      // A draw of 32767 makes the factor 1, so the result is b exactly.
      EXPECT_EQ(probe.real(2.0, 5.0), 5.0);
      probe.seed(seed);
      EXPECT_EQ(probe.real(5.0, 2.0), 2.0);  // a > b: the formula as written
      break;
    }
  }
}

TEST(RandomSource, BelowThreeIsZeroAboutAThirdOfTheTime) {
  RandomSource random(12345);
  int zeros = 0;
  for (int i = 0; i < 30000; ++i) zeros += random.below(3) == 0;
  // 30000 draws keep the share of zeros within 0.02 of one third.
  EXPECT_NEAR(zeros / 30000.0, 1.0 / 3.0, 0.02);
}

}  // namespace
}  // namespace kelmo
