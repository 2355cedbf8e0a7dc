#pragma once

// Figures over the whole run index that the analysis needs besides the records themselves.

#include <cstdint>

#include "core/runner/run_index.h"

namespace kelmo {

struct DerivedValues {
  std::int32_t largestRuns = 0;  // the Vrsta list offers 1 to this number
  std::int32_t largestANA2 = 0;  // the top of convergence plot ranges
  // Over the records whose ANA3 was written (not the lowest finite float); with none, they stay
  // at the largest and the lowest finite float.
  float smallestANA3 = 3.4028235e38f;
  float largestANA3 = -3.4028235e38f;

  void add(const RunRecord& record);

  // The record count divided by the largest runs per combination. When no record has a positive
  // runs-per-combination value there is no divisor, and the count is 0: nothing is ranked.
  std::int32_t combinationCount(std::size_t recordCount) const;
};

}  // namespace kelmo
