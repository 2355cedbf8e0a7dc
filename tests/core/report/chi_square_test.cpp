#include "core/report/chi_square.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kelmo {
namespace {

// Worked cases, the statistic by hand and the p-value from the closed forms of the chi-square
// upper tail: df 1: erfc(sqrt(x/2)); df 2: exp(-x/2); df 3: erfc(sqrt(x/2)) +
// sqrt(2x/pi) exp(-x/2); df 4: exp(-x/2) (1 + x/2).
struct WorkedCase {
  const char* name;
  std::vector<HitMissCount> rows;
  double statistic;
  int degreesOfFreedom;
  double pValue;
  double cramersV;
};

TEST(ChiSquareTest, MatchesWorkedCases) {
  const double pi = std::numbers::pi;
  const WorkedCase cases[] = {
      // Expected 20 hits and 30 misses per row; deviations of 10.
      {"2x2",
       {{30, 20}, {10, 40}},
       50.0 / 3.0,
       1,
       std::erfc(std::sqrt(25.0 / 3.0)),
       std::sqrt(1.0 / 6.0)},
      // Expected 10 and 10 per row: (100/10 + 100/10) twice.
      {"3 values", {{20, 0}, {10, 10}, {0, 20}}, 40.0, 2, std::exp(-20.0), std::sqrt(40.0 / 60.0)},
      // Expected 5 and 5; deviations -5, 0, 0, 5.
      {"4 values",
       {{0, 10}, {5, 5}, {5, 5}, {10, 0}},
       20.0,
       3,
       std::erfc(std::sqrt(10.0)) + std::sqrt(40.0 / pi) * std::exp(-10.0),
       std::sqrt(0.5)},
      // Expected 6 and 4; deviations -4, -2, 0, 2, 4: 40 x (1/6 + 1/4).
      {"5 values",
       {{2, 8}, {4, 6}, {6, 4}, {8, 2}, {10, 0}},
       50.0 / 3.0,
       4,
       std::exp(-25.0 / 3.0) * (1.0 + 25.0 / 3.0),
       std::sqrt(1.0 / 3.0)},
      // Equal shares: nothing to tell them apart.
      {"no difference", {{5, 15}, {10, 30}, {1, 3}}, 0.0, 2, 1.0, 0.0},
      // A value without runs takes no part.
      {"empty row left out",
       {{30, 20}, {0, 0}, {10, 40}},
       50.0 / 3.0,
       1,
       std::erfc(std::sqrt(25.0 / 3.0)),
       std::sqrt(1.0 / 6.0)},
  };
  for (const WorkedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto test = chiSquareIndependence(c.rows);
    ASSERT_TRUE(test.has_value());
    EXPECT_NEAR(test->statistic, c.statistic, 1e-9);
    EXPECT_EQ(test->degreesOfFreedom, c.degreesOfFreedom);
    EXPECT_NEAR(test->pValue, c.pValue, 1e-12 + c.pValue * 1e-9);
    EXPECT_NEAR(test->cramersV, c.cramersV, 1e-12);
  }
}

TEST(ChiSquareTest, FivePercentPointOfThePublishedTables) {
  // 3.841 is the 5 % point for df 1 in every chi-square table. Hits 60 of 100 against 46 of 100
  // give 3.934 (by hand), just above it; against 47 of 100, 3.397, below it.
  const auto above = chiSquareIndependence({{60, 40}, {46, 54}});
  ASSERT_TRUE(above.has_value());
  EXPECT_NEAR(above->statistic, 3.9341629867523, 1e-9);
  EXPECT_LT(above->pValue, 0.05);
  EXPECT_GT(above->pValue, 0.04);
  const auto below = chiSquareIndependence({{60, 40}, {47, 53}});
  ASSERT_TRUE(below.has_value());
  EXPECT_NEAR(below->statistic, 3.3966435534117, 1e-9);
  EXPECT_GT(below->pValue, 0.05);
}

TEST(ChiSquareTest, CannotBeMadeWithoutTwoValuesOrWithoutBothOutcomes) {
  EXPECT_FALSE(chiSquareIndependence({}).has_value());
  EXPECT_FALSE(chiSquareIndependence({{3, 7}}).has_value());
  EXPECT_FALSE(chiSquareIndependence({{3, 7}, {0, 0}}).has_value());
  EXPECT_FALSE(chiSquareIndependence({{10, 0}, {4, 0}}).has_value());  // every run hit
  EXPECT_FALSE(chiSquareIndependence({{0, 10}, {0, 4}}).has_value());  // no run hit
}

TEST(HolmTest, StepsDownAndStaysMonotone) {
  // Sorted: 0.005 x 4, 0.01 x 3, 0.03 x 2, 0.04 x 1 (raised to 0.06 to stay monotone).
  const std::vector<double> adjusted = holmAdjusted({0.01, 0.04, 0.03, 0.005});
  const std::vector<double> expected = {0.03, 0.06, 0.06, 0.02};
  ASSERT_EQ(adjusted.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(adjusted[i], expected[i], 1e-15);
  EXPECT_EQ(holmAdjusted({0.5, 0.6}), (std::vector<double>{1.0, 1.0}));  // capped at 1
  EXPECT_EQ(holmAdjusted({0.2}), (std::vector<double>{0.2}));
  EXPECT_TRUE(holmAdjusted({}).empty());
}

}  // namespace
}  // namespace kelmo
