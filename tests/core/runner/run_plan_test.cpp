/*
 * Tests the run plan: how enumerateCombinations walks an Experiment's parameter rows, written as
 * {min, max, step}, into RunValues, how combinationCount and totalWork predict that walk without
 * performing it, how zeroP3ForTournament and restoreP3 switch P3 off and back, and which
 * experiments whyNotRunnable refuses with which message. The helper combinations collects every
 * visited combination through a visitor that accepts each level and each combination, and the
 * counting tests compare against it.
 */
#include "core/runner/run_plan.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kelmo {
namespace {

std::vector<RunValues> combinations(const Experiment& experiment) {
  struct Collect : CombinationVisitor {
    std::vector<RunValues> all;
    // Returning true from both callbacks keeps the enumeration going to its end.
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
  // At population 20 the same default percentages give M 10 and BR_MUT 6, twice the values at 10.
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
  // V_POP * 100 + M packs both into one int: M starts at 2 and steps by 3 up to each population's
  // P3 maximum, so population 20 reaches 8 while 10 stops at 5.
  for (const RunValues& v : combinations(e)) m.push_back(v.V_POP * 100 + v.M);
  EXPECT_EQ(m, (std::vector<int>{1002, 1005, 2002, 2005, 2008}));
}

TEST(RunPlan, TournamentZeroesP3AndUsesBaseTen) {
  Experiment e;
  e.A = 0;
  e.p4Percent = {10, 30, 10};
  const Experiment before = e;
  // save holds what zeroP3ForTournament overwrote, and restoreP3 must return e to exactly its
  // earlier value.
  const TournamentSave save = zeroP3ForTournament(e);
  std::vector<int> k;
  for (const RunValues& v : combinations(e)) {
    EXPECT_EQ(v.M, 0);
    // With A = 0 every M is 0, and BR_MUT follows P4 at 10, 20 and 30 percent of the default
    // population 10, giving 1, 2, 3.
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
  // Stepping by 10 from 2147483600 would pass INT_MAX, so the walk must stop without overflowing
  // int.
  hugeSweep.p1 = {2147483600, 2147483647, 10};
  EXPECT_TRUE(whyNotRunnable(hugeSweep));  // ends, and refuses the population
  Experiment badFormat = e;
  badFormat.printFormat = "V V";
  // The refusal of this print format is compared verbatim with the engine's own message text.
  EXPECT_EQ(whyNotRunnable(badFormat), std::string("greska u nacinu ispisa! (br_v>=DIM)"));
}

TEST(RunPlan, CountsCombinationsWithoutWalkingTheLoops) {
  Experiment series1;
  series1.p1 = {3, 30, 3};
  series1.p2 = {8, 20, 4};
  series1.p3Percent = {0, 60, 15};  // step counts of 0 at small populations advance by 1
  series1.p4Percent = {10, 200, 35};
  Experiment series2 = series1;
  series2.mode = Mode::Series2;
  series2.p3MinAbsolute = 1;
  series2.p3StepAbsolute = 2;
  series2.p4MinAbsolute = 4;
  series2.p4StepAbsolute = 3;
  Experiment tournament = series1;
  tournament.A = 0;
  zeroP3ForTournament(tournament);
  Experiment empty = series2;
  empty.p3MinAbsolute = 50;  // above every P3 maximum
  for (const Experiment& e : {series1, series2, tournament, empty}) {
    EXPECT_EQ(combinationCount(e), static_cast<double>(combinations(e).size()));
    EXPECT_EQ(totalWork(e), static_cast<double>(combinations(e).size()) * e.I * e.J);
  }
  // Ranges across the whole int range are counted at once (populations the engine cannot take
  // count nothing).
  Experiment huge;
  huge.p1 = {INT_MIN, INT_MAX, 1};
  huge.p2 = {INT_MIN, INT_MAX, 1};
  huge.p3Percent = {0, 0, 10};
  huge.p4Percent = {0, 0, 10};
  // P2 from INT_MIN to INT_MAX in steps of 1 has 4294967296 values, so the count is kept in double
  // and compared exactly.
  EXPECT_EQ(combinationCount(huge), 298.0 * 4294967296.0);
}

TEST(RunPlan, RefusesValuesThatBreakARuleAndExperimentsWithoutARun) {
  struct Case {
    const char* name;
    std::function<void(Experiment&)> change;
    std::string message;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Values that break a rule get this suffix; the case with no runnable combination and the
  // non-finite cases give messages without it.
  const std::string fix = "!\r\nIspravite je prije pokretanja.";
  const Case cases[] = {
      {"tournament at the top of the int range",
       [](Experiment& e) {
         e.A = 0;
         e.p1 = {INT_MAX, INT_MAX, 1};
       },
       "Nedozvoljena vrijednost P1 Min: 2147483647" + fix},
      {"empty population range",
       [](Experiment& e) {
         e.p1 = {-5, -5, 1};
       },
       "Nedozvoljena vrijednost P1 Min: -5" + fix},
      {"endless P4 range",
       [](Experiment& e) {
         e.p4Percent = {0, INT_MAX, 1};
       },
       "Nedozvoljena vrijednost P4 Max %: 2147483647" + fix},
      {"P2 minimum above maximum",
       [](Experiment& e) {
         e.p2 = {20, 10, 1};
       },
       "Nedozvoljena vrijednost P2 Min: 20" + fix},
      {"no P3 value at any population",
       [](Experiment& e) {
         e.mode = Mode::Series2;
         e.p3MinAbsolute = 8;  // the P3 maximum gives 5
       },
       "Zadani parametri ne daju nijednu vrstu za izvođenje!"},
      {"bound that is not a number",
       [&](Experiment& e) {
         e.RBR_FJE = 10;
         e.DIM = 2;
         // An infinite bound at index 1 is reported as row 2, so rows in the message are counted
         // from 1.
         e.upper[1] = inf;
       },
       "Granica varijable u 2. retku nije konačan broj!"},
      {"data point that is not a number",
       [&](Experiment& e) {
         e.RBR_FJE = 21;
         e.dataPointCount = 3;
         // The non-finite point at index 2 is reported as row 3, again counted from 1.
         e.dataPoints[2].t = nan;
       },
       "Točka vremenskog niza u 3. retku nije konačan broj!"},
  };
  // Every case starts from a default Experiment, which the earlier test shows to be runnable, so
  // each message comes from that case's change alone.
  for (const Case& c : cases) {
    Experiment e;
    c.change(e);
    EXPECT_EQ(whyNotRunnable(e), c.message) << c.name;
  }
}

TEST(RunPlan, TournamentZeroingStaysWithinInt) {
  Experiment e;
  e.A = 0;
  e.p1 = {INT_MAX, INT_MAX, 1};
  zeroP3ForTournament(e);
  // Zeroing P3 at population INT_MAX sets the absolute step to INT_MAX and the percent row to {0,
  // 0, 1}, keeping every value within int.
  EXPECT_EQ(e.p3StepAbsolute, INT_MAX);
  EXPECT_EQ(e.p3Percent, (ParamRow{0, 0, 1}));
}

}  // namespace
}  // namespace kelmo
