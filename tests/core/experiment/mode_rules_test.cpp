/*
 * Tests applyModeChoice and applySelectionChoice. Choosing series 1 lowers every minimum above its
 * maximum, while other modes only set the mode. Choosing tournament sets A to 0 and raises P4
 * percentages to 10; choosing elimination sets A to 1 and leaves P4 as it is.
 */
#include "core/experiment/mode_rules.h"

#include <gtest/gtest.h>

namespace kelmo {
namespace {

TEST(ModeRules, SeriesOneLowersEachMinimumAboveItsMaximum) {
  Experiment e;
  e.p1 = {20, 10, 10};
  e.p2 = {20, 26, 1};
  e.p3Percent = {60, 50, 10};
  e.p4Percent = {40, 30, 10};
  // A copy lets the same out-of-order rows be tried under Single as well.
  Experiment single = e;
  applyModeChoice(single, Mode::Single);
  EXPECT_EQ(single.p1.min, 20);  // other modes leave the rows alone
  EXPECT_EQ(single.mode, Mode::Single);
  applyModeChoice(e, Mode::Series1);
  EXPECT_EQ(e.p1, (ParamRow{10, 10, 10}));
  EXPECT_EQ(e.p2, (ParamRow{20, 26, 1}));
  EXPECT_EQ(e.p3Percent, (ParamRow{50, 50, 10}));
  EXPECT_EQ(e.p4Percent, (ParamRow{30, 30, 10}));
}

TEST(ModeRules, TournamentRaisesP4PercentagesToTenAndElimationKeepsThem) {
  Experiment e;
  e.p4Percent = {5, 30, 1};
  // Tournament selection is stored as A = 0.
  applySelectionChoice(e, true);
  EXPECT_EQ(e.A, 0);
  EXPECT_EQ(e.p4Percent, (ParamRow{10, 30, 10}));
  applySelectionChoice(e, false);
  EXPECT_EQ(e.A, 1);
  // Going back to elimination does not undo the earlier raise.
  EXPECT_EQ(e.p4Percent, (ParamRow{10, 30, 10}));
}

}  // namespace
}  // namespace kelmo
