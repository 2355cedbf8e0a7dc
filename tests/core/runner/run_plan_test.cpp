#include "core/runner/run_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelmo {
namespace {

std::vector<RunValues> combinations(const Experiment& experiment) {
  struct Collect : CombinationVisitor {
    std::vector<RunValues> all;
    bool enterLevel(int, int) override { return true; }
    bool combination(const RunValues& v) override {
      all.push_back(v);
      return true;
    }
  } collect;
  enumerateCombinations(experiment, collect);
  return collect.all;
}

TEST(RunPlan, SingleExperimentRunsTheMaxRow) {
  Experiment e;
  e.mode = Mode::Single;
  e.J = 3;
  EXPECT_EQ(combinations(e), (std::vector<RunValues>{{10, 26, 5, 3}}));
  EXPECT_EQ(totalWork(e), 300.0);
}

TEST(RunPlan, SeriesOneSweepsPercentagesAtEachPopulation) {
  Experiment e;
  e.p1 = {10, 20, 10};
  e.J = 2;
  EXPECT_EQ(combinations(e), (std::vector<RunValues>{{10, 26, 5, 3}, {20, 26, 10, 6}}));
  EXPECT_EQ(totalWork(e), 2 * 100.0 * 2);
}

TEST(RunPlan, SeriesTwoStartsP3AtItsAbsoluteMinimum) {
  Experiment e;
  e.mode = Mode::Series2;
  e.p1 = {10, 20, 10};
  e.p3MinAbsolute = 2;
  e.p3StepAbsolute = 3;
  e.p4MinAbsolute = 3;
  e.p4StepAbsolute = 100;
  std::vector<int> m;
  for (const RunValues& v : combinations(e)) m.push_back(v.V_POP * 100 + v.M);
  EXPECT_EQ(m, (std::vector<int>{1002, 1005, 2002, 2005, 2008}));
}

TEST(RunPlan, TournamentZeroesP3AndUsesBaseTen) {
  Experiment e;
  e.A = 0;
  e.p4Percent = {10, 30, 10};
  const Experiment before = e;
  const TournamentSave save = zeroP3ForTournament(e);
  std::vector<int> k;
  for (const RunValues& v : combinations(e)) {
    EXPECT_EQ(v.M, 0);
    k.push_back(v.BR_MUT);
  }
  EXPECT_EQ(k, (std::vector<int>{1, 2, 3}));
  restoreP3(e, save);
  EXPECT_EQ(e, before);
}

TEST(RunPlan, AStepThatTruncatesToZeroStillAdvances) {
  Experiment e;
  e.p1 = {3, 3, 3};
  e.p3Percent = {0, 33, 10};  // step count at 3 is 0
  e.p4Percent = {0, 0, 10};
  EXPECT_EQ(combinations(e).size(), 1u);  // counts 0 .. 0
  e.p4Percent = {0, 100, 10};
  EXPECT_EQ(combinations(e).size(), 4u);  // P4 counts 0, 1, 2, 3 in steps of 1
}

TEST(RunPlan, RefusesWhatTheEngineCannotRun) {
  Experiment e;
  EXPECT_FALSE(whyNotRunnable(e));
  Experiment big = e;
  big.p1 = {10, 500, 10};
  EXPECT_TRUE(whyNotRunnable(big));
  Experiment noSurvivors = e;
  noSurvivors.p3Percent = {100, 100, 10};
  EXPECT_TRUE(whyNotRunnable(noSurvivors));
  Experiment noMutation = e;
  noMutation.A = 0;
  noMutation.p4Percent = {0, 0, 10};
  EXPECT_TRUE(whyNotRunnable(noMutation));
  Experiment tooManyMutations = e;
  tooManyMutations.p4Percent = {0, 2000000000, 1};  // series lines are not range-checked
  EXPECT_TRUE(whyNotRunnable(tooManyMutations));
  Experiment hugeSweep = e;
  hugeSweep.p1 = {2147483600, 2147483647, 10};
  EXPECT_TRUE(whyNotRunnable(hugeSweep));  // ends, and refuses the population
  Experiment badFormat = e;
  badFormat.printFormat = "V V";
  EXPECT_EQ(whyNotRunnable(badFormat), std::string("greska u nacinu ispisa! (br_v>=DIM)"));
}

}  // namespace
}  // namespace kelmo
