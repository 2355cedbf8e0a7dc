#pragma once

// Whether the values of a parameter differ in hit share: the chi-square test of independence on
// a table of hit and miss counts, one row per value, and Holm's correction when several
// parameters are tested at once.

#include <cstdint>
#include <optional>
#include <vector>

namespace kelmo {

struct HitMissCount {
  std::int64_t hits = 0;
  std::int64_t misses = 0;
};

struct ChiSquareTest {
  double statistic = 0.0;  // sum of (observed - expected)^2 / expected
  int degreesOfFreedom = 0;
  double pValue = 1.0;    // upper tail of the chi-square distribution
  double cramersV = 0.0;  // sqrt(statistic / runs): 0 no association, 1 complete
};

// The test on the rows with at least one run. Nothing when it cannot be made: fewer than two
// such rows, or no hit at all, or no miss at all (an expected count would be zero).
std::optional<ChiSquareTest> chiSquareIndependence(const std::vector<HitMissCount>& rows);

// Holm's step-down adjustment of p-values for a family of tests, in the order given: the k-th
// smallest of m is multiplied by m - k + 1, kept from falling below the one before it, and
// capped at 1.
std::vector<double> holmAdjusted(const std::vector<double>& pValues);

}  // namespace kelmo
