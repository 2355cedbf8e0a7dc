// The numbers behind the sweep report: the ranking, the pooled main effects and the panels of the
// interactions.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/analysis/analysis_fixtures.h"
#include "core/analysis/run_sort.h"
#include "core/report/interactions.h"
#include "core/report/main_effects.h"
#include "core/report/sweep_summary.h"

namespace kelmo {
namespace {

using testing::earlierRun;
using testing::finalRun;

// Every combination of V_POP {10, 20} and BR_MUT {1, 3} (BR_B 8, M 2 fixed), ten runs each.
std::vector<RunRecord> twoParameterSweep() {
  std::vector<RunRecord> records;
  const float shares[] = {0.2f, 0.4f, 0.8f, 1.0f};
  const float means[] = {0.5f, 0.6f, 0.9f, 1.0f};
  int k = 0;
  for (int vPop : {10, 20})
    for (int brMut : {1, 3}) {
      records.push_back(earlierRun({vPop, 8, 2, brMut}, 10));
      records.push_back(finalRun({vPop, 8, 2, brMut}, shares[k], 30, means[k], 10));
      records.back().resultOffset = 100 * (k + 1);
      ++k;
    }
  return records;
}

TEST(SweepSummaryTest, RanksLikeTheAnalysisWhateverOrderTheIndexIsIn) {
  std::vector<RunRecord> records = twoParameterSweep();
  // Two combinations with equal hit shares and keys keep the file's order.
  records.push_back(finalRun({10, 8, 2, 1}, 0.2f, 30, 0.5f, 10));
  records.back().resultOffset = 1000;

  std::vector<RunRecord> expected = records;
  sortRuns(expected, Evaluation::Hits);
  std::erase_if(expected, [](const RunRecord& r) { return !isFinalRecord(r); });

  std::vector<RunRecord> shuffled = records;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  const SweepSummary summary = summariseSweep(shuffled, Evaluation::Hits);
  ASSERT_EQ(summary.ranked.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(summary.ranked[i].resultOffset, expected[i].resultOffset) << i;

  EXPECT_EQ(summary.values[0], (std::vector<std::int32_t>{10, 20}));
  EXPECT_EQ(summary.values[2], (std::vector<std::int32_t>{2}));
  EXPECT_EQ(summary.varied, (std::vector<Parameter>{Parameter::V_POP, Parameter::BR_MUT}));
  EXPECT_EQ(summary.runs, 50);
  EXPECT_EQ(summary.fewestRuns, 10);
  EXPECT_EQ(summary.mostRuns, 10);
  EXPECT_EQ(summary.runRecords, records.size());
}

TEST(MainEffectsTest, PoolsHitCountsAndMeansOverTheOtherParameters) {
  const SweepSummary summary = summariseSweep(twoParameterSweep(), Evaluation::Mean);
  const std::vector<MainEffect> effects = mainEffects(summary);
  ASSERT_EQ(effects.size(), 2u);

  // V_POP 10: 2 + 4 hits of 20; V_POP 20: 8 + 10 of 20.
  const MainEffect& vPop = effects[0];
  EXPECT_EQ(vPop.parameter, Parameter::V_POP);
  ASSERT_EQ(vPop.levels.size(), 2u);
  EXPECT_EQ(vPop.levels[0].value, 10);
  EXPECT_EQ(vPop.levels[0].pooled.hits(), 6);
  EXPECT_EQ(vPop.levels[0].pooled.hitRuns(), 20);
  EXPECT_EQ(vPop.levels[1].pooled.hits(), 18);
  EXPECT_NEAR(*vPop.levels[0].pooled.meanANA3(), 0.55, 1e-6);
  EXPECT_NEAR(*vPop.shareRange, 0.6, 1e-12);
  const auto direct = chiSquareIndependence({{6, 14}, {18, 2}});
  ASSERT_TRUE(vPop.test && direct);
  EXPECT_DOUBLE_EQ(vPop.test->pValue, direct->pValue);

  // Holm over the two tests.
  const auto adjusted = holmAdjusted({effects[0].test->pValue, effects[1].test->pValue});
  EXPECT_DOUBLE_EQ(*effects[0].holmP, adjusted[0]);
  EXPECT_DOUBLE_EQ(*effects[1].holmP, adjusted[1]);
}

TEST(MainEffectsTest, UntestableParametersStayOutOfTheCorrection) {
  std::vector<RunRecord> records = twoParameterSweep();
  // Every run hits: no parameter can be tested, so none gets a corrected p-value.
  for (RunRecord& r : records) r.ANA1 = r.run == r.runs ? 1.0f : r.ANA1;
  records.push_back(finalRun({10, 9, 2, 1}, 1.0f, 30, 0.5f, 10));
  const std::vector<MainEffect> effects = mainEffects(summariseSweep(records, Evaluation::Hits));
  ASSERT_EQ(effects.size(), 3u);
  for (const MainEffect& e : effects) {
    EXPECT_FALSE(e.test.has_value());
    EXPECT_FALSE(e.holmP.has_value());
    EXPECT_DOUBLE_EQ(*e.shareRange, 0.0);
  }
}

TEST(MainEffectsTest, UnwrittenAggregatesAddNothing) {
  std::vector<RunRecord> records = twoParameterSweep();
  records[1].ANA1 = -1.0f;                // #ANA1 missing
  records[1].ANA3 = RunRecord{}.ANA3;     // #ANA3 missing
  records[3].runs = records[3].run = 30;  // a combination with more runs weighs more
  const std::vector<MainEffect> effects = mainEffects(summariseSweep(records, Evaluation::Hits));
  const PooledAggregates& vPop10 = effects[0].levels[0].pooled;
  EXPECT_EQ(vPop10.combinations(), 2);
  EXPECT_EQ(vPop10.hitRuns(), 30);
  EXPECT_EQ(vPop10.hits(), 12);
  EXPECT_NEAR(*vPop10.meanANA3(), 0.6, 1e-6);
}

// Four varied parameters: V_POP and BR_B with two values, M and BR_MUT with five.
std::vector<RunRecord> fourParameterSweep() {
  std::vector<RunRecord> records;
  for (int vPop : {10, 20})
    for (int brB : {8, 12})
      for (int m : {1, 2, 3, 4, 5})
        for (int brMut : {1, 2, 3, 4, 5})
          records.push_back(
              finalRun({vPop, brB, m, brMut}, (m + brMut) % 2 ? 0.5f : 1.0f, 10, 0.1f * m, 2));
  return records;
}

TEST(InteractionsTest, EveryPairWithPanelsForTheOtherParameters) {
  const SweepSummary summary = summariseSweep(fourParameterSweep(), Evaluation::Hits);
  const std::vector<PairInteraction> pairs = interactions(summary);
  ASSERT_EQ(pairs.size(), 6u);
  EXPECT_EQ(pairs[0].x, Parameter::V_POP);
  EXPECT_EQ(pairs[0].y, Parameter::BR_B);
  // M x BR_MUT values make 25 panels: 16 kept, all counted; the first have the smallest values.
  EXPECT_EQ(pairs[0].panelCount, 25u);
  ASSERT_EQ(pairs[0].panels.size(), kMaxPanelsPerPair);
  EXPECT_EQ(pairs[0].panels[0].facet, (std::vector<std::pair<Parameter, std::int32_t>>{
                                          {Parameter::M, 1}, {Parameter::BR_MUT, 1}}));
  EXPECT_EQ(pairs[0].panels[1].facet[1].second, 2);
  // A panel has a cell per combination, by y then x, each one combination.
  const HeatPanel& panel = pairs[0].panels[0];
  ASSERT_EQ(panel.cells.size(), 4u);
  EXPECT_EQ(panel.cells[1].xIndex, 1u);
  EXPECT_EQ(panel.cells[1].yIndex, 0u);
  EXPECT_EQ(panel.cells[2].yIndex, 1u);
  EXPECT_EQ(panel.cells[0].pooled.combinations(), 1);
  // M x BR_MUT: four panels (V_POP x BR_B), none left out.
  EXPECT_EQ(pairs[5].x, Parameter::M);
  EXPECT_EQ(pairs[5].panelCount, 4u);
  EXPECT_EQ(pairs[5].panels.size(), 4u);
  EXPECT_EQ(pairs[5].panels[0].cells.size(), 25u);

  const auto range = ana3Range(pairs);
  ASSERT_TRUE(range.has_value());
  EXPECT_NEAR(range->low, 0.1, 1e-6);
  EXPECT_NEAR(range->high, 0.5, 1e-6);
}

TEST(InteractionsTest, FewerThanTwoVariedParametersHaveNone) {
  std::vector<RunRecord> records = {finalRun({10, 8, 2, 1}, 1.0f, 5, 1.0f),
                                    finalRun({20, 8, 2, 1}, 0.5f, 5, 1.0f)};
  EXPECT_TRUE(interactions(summariseSweep(records, Evaluation::Hits)).empty());
  records.pop_back();
  const SweepSummary one = summariseSweep(records, Evaluation::Hits);
  EXPECT_TRUE(one.varied.empty());
  EXPECT_TRUE(mainEffects(one).empty());
  EXPECT_TRUE(interactions(one).empty());
}

}  // namespace
}  // namespace kelmo
