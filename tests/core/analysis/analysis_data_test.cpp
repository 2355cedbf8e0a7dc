/*
 * Checks what buildAnalysisData derives from a list of run records. Its index lists each
 * parameter's distinct values in the order they first appear. For a value of V_POP, M or BR_MUT,
 * it also gives the values of the other two of these that appeared with it. Its derived values
 * give the largest run count, the largest convergence and the range of written means, the latter
 * two taken from final records only.
 */
#include "core/analysis/analysis_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis_fixtures.h"

namespace kelmo {
namespace {

using testing::earlierRun;
using testing::finalRun;
using Values = std::vector<std::int32_t>;
using Texts = std::vector<std::string>;

TEST(DistinctValueIndexTest, KeepsFirstAppearanceOrderAndLinksP1P3P4) {
  const std::vector<RunRecord> records = {
      earlierRun({150, 8, 5, 3}), finalRun({150, 8, 5, 3}, 1, 1, 1),
      finalRun({15, 9, 5, 7}, 1, 1, 1), finalRun({150, 9, 12, 7}, 1, 1, 1),
      finalRun({20, 8, 12, 3}, 1, 1, 1)};
  const AnalysisData data = buildAnalysisData(records);
  const DistinctValueIndex& index = data.index;
  // 150 appears in three records but is listed once, before 15 and 20.
  EXPECT_EQ(index.values(Parameter::V_POP), (Values{150, 15, 20}));
  EXPECT_EQ(index.values(Parameter::BR_B), (Values{8, 9}));
  EXPECT_EQ(index.values(Parameter::M), (Values{5, 12}));
  // Value texts come out two digits wide here: 3 and 7 as "03" and "07".
  EXPECT_EQ(index.valueTexts(Parameter::BR_MUT), (Texts{"03", "07"}));

  // Each master value's links, in the order the combinations first appeared; no duplicates.
  EXPECT_EQ(index.linkedValues(Parameter::V_POP, 150), std::make_pair(Values{5, 12}, Values{3, 7}));
  // M = 12 appears first with V_POP 150 and BR_MUT 7, then with 20 and 3, so neither list is
  // sorted.
  EXPECT_EQ(index.linkedValues(Parameter::M, 12), std::make_pair(Values{150, 20}, Values{7, 3}));
  EXPECT_EQ(index.linkedValueTexts(Parameter::BR_MUT, 7),
            std::make_pair(Texts{"15", "150"}, Texts{"05", "12"}));
  // P2 is never linked; an unknown value has no links.
  EXPECT_EQ(index.linkedValues(Parameter::BR_B, 8), std::make_pair(Values{}, Values{}));
  EXPECT_EQ(index.linkedValues(Parameter::V_POP, 99), std::make_pair(Values{}, Values{}));
}

TEST(DerivedValuesTest, LargestRunsLargestConvergenceAndWrittenMeanRange) {
  const std::vector<RunRecord> records = {
      earlierRun({10, 8, 2, 1}, 3), earlierRun({10, 8, 2, 1}, 3),
      finalRun({10, 8, 2, 1}, 0.3f, 40, -2.5f, 3), finalRun({20, 8, 2, 1}, 0.0f, -1, 7.25f, 1)};
  const DerivedValues derived = buildAnalysisData(records).derived;
  // The largest runs field among the records wins, here 3 over 1.
  EXPECT_EQ(derived.largestRuns, 3);
  EXPECT_EQ(derived.largestANA2, 40);
  // The earlier runs' lowest float is skipped.
  EXPECT_EQ(derived.smallestANA3, -2.5f);
  EXPECT_EQ(derived.largestANA3, 7.25f);
  // Combinations with different run counts: 4 records / 3 runs gives 1, not the real 2.
  EXPECT_EQ(derived.combinationCount(records.size()), 1);
}

TEST(DerivedValuesTest, NoPositiveRunsPerCombinationMeansNothingToRank) {
  std::vector<RunRecord> records = {finalRun({10, 8, 2, 1}, 1, 1, 1, 0),
                                    finalRun({20, 8, 2, 1}, 1, 1, 1, -4)};
  const DerivedValues derived = buildAnalysisData(records).derived;
  // Run counts of 0 and -4 leave largestRuns at 0, and combinationCount gives 0 for the two
  // records.
  EXPECT_EQ(derived.largestRuns, 0);
  EXPECT_EQ(derived.combinationCount(records.size()), 0);
}

TEST(DerivedValuesTest, WithoutAnyWrittenMeanTheRangeStaysInverted) {
  const DerivedValues derived = buildAnalysisData({earlierRun({10, 8, 2, 1})}).derived;
  // An earlier record alone leaves the smallest mean at the float maximum and the largest at its
  // negative, so the smallest exceeds the largest.
  EXPECT_EQ(derived.smallestANA3, 3.4028235e38f);
  EXPECT_EQ(derived.largestANA3, -3.4028235e38f);
  EXPECT_EQ(derived.largestANA2, 0);
}

}  // namespace
}  // namespace kelmo
