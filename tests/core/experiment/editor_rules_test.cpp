/*
 * Tests for editor rules that adjust an Experiment's parameter rows of minimum, maximum and step.
 * They cover lowering minima to maxima, raising tournament P4 percentages, which fields a function
 * number opens, and the P3 spin ranges derived from P1.
 */
#include "core/experiment/editor_rules.h"

#include <gtest/gtest.h>

#include <climits>

namespace kelmo {
namespace {

TEST(EditorRules, SeriesOneLowersEachMinimumAboveItsMaximum) {
  Experiment e;
  e.p1 = {20, 10, 10};
  e.p2 = {20, 26, 1};
  e.p3Percent = {60, 50, 10};
  e.p4Percent = {40, 30, 10};
  // Each minimum above its maximum drops to the maximum; p2, already in order, is left as it was.
  lowerMinimaToMaxima(e);
  EXPECT_EQ(e.p1, (ParamRow{10, 10, 10}));
  EXPECT_EQ(e.p2, (ParamRow{20, 26, 1}));
  EXPECT_EQ(e.p3Percent, (ParamRow{50, 50, 10}));
  EXPECT_EQ(e.p4Percent, (ParamRow{30, 30, 10}));
}

TEST(EditorRules, TournamentRaisesP4PercentagesToTen) {
  Experiment e;
  e.p4Percent = {5, 30, 1};
  raiseTournamentP4(e);
  // The minimum 5 rises to 10 and the step 1 to 10, while the maximum 30 stays.
  EXPECT_EQ(e.p4Percent, (ParamRow{10, 30, 10}));
}

TEST(EditorRules, FieldsOpenedByTheFunctionNumberAndP3SpinRanges) {
  // The dimension opens from function 10 on, and never while the second argument is true.
  EXPECT_FALSE(dimensionEditable(9, false));
  EXPECT_TRUE(dimensionEditable(10, false));
  EXPECT_FALSE(dimensionEditable(10, true));
  EXPECT_FALSE(dataPointsEditable(19));
  EXPECT_TRUE(dataPointsEditable(20));
  Experiment e;
  e.p1 = {10, 20, 10};
  const P3SpinRanges r = p3SpinRanges(e);
  // These ranges follow from p1 = {10, 20, 10}.
  EXPECT_EQ(r.s1074, (SpinRange{0, 40}));
  EXPECT_EQ(r.s1075, (SpinRange{0, 8}));
  EXPECT_EQ(r.s1076, (SpinRange{0, 90}));
  EXPECT_EQ(r.s1077, (SpinRange{1, 90}));
  EXPECT_EQ(r.s1078, (SpinRange{1, 100}));
}

TEST(EditorRules, P3SpinRangesOfUncheckedSeriesValuesStayWithinInt) {
  Experiment e;
  e.p1 = {INT_MIN, INT_MAX, 1};  // a series line is taken as it stands
  const P3SpinRanges r = p3SpinRanges(e);
  // Extreme p1 values must give ranges that still fit in int, with no overflow.
  EXPECT_EQ(r.s1074, (SpinRange{0, -100}));
  EXPECT_EQ(r.s1075, (SpinRange{0, INT_MIN}));
  EXPECT_EQ(r.s1076, (SpinRange{0, 99}));
  EXPECT_EQ(r.s1077, (SpinRange{1, 99}));
}

}  // namespace
}  // namespace kelmo
