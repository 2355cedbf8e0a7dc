/*
 * Accumulates, one record per add call, the largest runs, the largest ANA2 and the range of
 * written ANA3 values.
 */
#include "core/analysis/derived_values.h"

namespace kelmo {

void DerivedValues::add(const RunRecord& record) {
  if (record.runs > largestRuns) largestRuns = record.runs;
  if (record.ANA2 > largestANA2) largestANA2 = record.ANA2;
  // This is the reader's default for an unwritten ANA3, so it is kept out of the range.
  if (record.ANA3 != -3.4028235e38f) {
    if (record.ANA3 < smallestANA3) smallestANA3 = record.ANA3;
    if (record.ANA3 > largestANA3) largestANA3 = record.ANA3;
  }
}

std::int32_t DerivedValues::combinationCount(std::size_t recordCount) const {
  if (largestRuns <= 0) return 0;
  // Worked: 1000 records with largestRuns 10 give 100 combinations.
  return static_cast<std::int32_t>(recordCount / static_cast<std::size_t>(largestRuns));
}

}  // namespace kelmo
