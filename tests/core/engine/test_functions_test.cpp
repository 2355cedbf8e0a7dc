#include "core/engine/test_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kelmo {
namespace {

double eval(int number, std::vector<double> x, std::vector<DataPoint> points = {},
            double* optimum = nullptr) {
  double known = -123.0;
  const FitnessInput input{x.data(), static_cast<int>(x.size()), points.data(),
                           static_cast<int>(points.size())};
  const double f = testFunction(number, input, known);
  if (optimum) *optimum = known;
  return f;
}

TEST(TestFunctions, ValuesAndOptimaOfTheNumberedFunctions) {
  struct Case {
    int number;
    double x;
    double fitness;
    double optimum;
  };
  const Case cases[] = {
      {0, 0.0, 1.0, 2.850274},
      {0, 0.5, 0.5 * std::sin(31.41592654 * 0.5) + 1, 2.850274},
      {1, 0.5, std::sin(31.41592654 * 0.5 * 0.5) / 0.5, 4.771199},
      {2, 0.5, std::sin(31.41592654 * 0.5 * 0.5) * 0.25, 3.8650132},
      {3, 2.0, std::pow(2.0, std::sin(2.0)), 45.555967},
      {4, 1.0, std::cos(std::tan(1.0)), 5.747734},
      {5, 4.0, 4.0 * std::cos(std::tan(2.0)), 2.987384},
      {6, 2.0, 2.0 * std::sin(30 * (1.570796327 - std::atan(2.0)) / 2.0), 4.632549},
      {7, 0.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    double optimum = 0;
    EXPECT_EQ(eval(c.number, {c.x}, {}, &optimum), c.fitness) << "function " << c.number;
    EXPECT_EQ(optimum, c.optimum) << "function " << c.number;
  }
}

TEST(TestFunctions, FunctionTenUsesAllVariables) {
  EXPECT_EQ(eval(10, {0.0, 0.0, 0.0}), 1.0);
  const double s = 0.25 + 0.25;  // x = (0.5, -0.5)
  const double v = std::sin(std::pow(s, 0.5));
  const double d = 1 + 0.001 * s;
  EXPECT_EQ(eval(10, {0.5, -0.5}), 0.5 - (v * v - 0.5) / (d * d));
}

TEST(TestFunctions, FittingFunctions) {
  // No data points: fitness 0, the optimum.
  for (int number : {20, 21, 22, 25, 30}) {
    double optimum = -1;
    EXPECT_EQ(eval(number, {1.0, 2.0}, {}, &optimum), 0.0);
    EXPECT_EQ(optimum, 0.0);
  }
  const std::vector<DataPoint> points{{0.0, 1.0}, {1.0, 3.0}, {2.0, 2.0}};
  // 21 with DIM 1 fits a constant.
  EXPECT_EQ(eval(21, {2.0}, points), -(1.0 + 1.0 + 0.0));
  // 21 with DIM 2 is a line; t^0 is 1 also at t = 0.
  EXPECT_EQ(eval(21, {1.0, 1.0}, points), -(0.0 + 1.0 + 1.0));
  // 20 with DIM 5 uses the pairs (x0, x1), (x2, x3) only.
  EXPECT_EQ(eval(20, {1.0, 1.0, 2.0, 0.0, 1000.0}, {{2.0, 0.0}}), -16.0);
  // 22: a line plus one sinusoid.
  EXPECT_EQ(eval(22, {1.0, 0.0, 2.0, 0.0, 0.0}, {{1.0, 1.0}}), 0.0);
}

TEST(TestFunctions, SquareWavePulsesOfFunctionThirty) {
  // x0 = 0, one triple h = 1, w = 2, s = 1: +1 on [1, 3), -1 on [3, 5).
  const std::vector<double> x{0.0, 1.0, 2.0, 1.0};
  EXPECT_EQ(eval(30, x, {{1.0, 1.0}}), 0.0);   // +h
  EXPECT_EQ(eval(30, x, {{3.0, -1.0}}), 0.0);  // exactly s + w: -h
  EXPECT_EQ(eval(30, x, {{5.0, 0.0}}), 0.0);   // exactly s + 2w: nothing
  EXPECT_EQ(eval(30, x, {{0.5, 0.0}}), 0.0);
  EXPECT_EQ(eval(30, {0.0, 1.0, -2.0, 1.0}, {{1.5, 0.0}}), 0.0);  // w <= 0: nothing
}

TEST(TestFunctions, IncompleteGroupsReadMissingVariablesAsZero) {
  // 30 with DIM 3: the triple (x1, x2, x3) lacks x3, read as start 0.
  EXPECT_EQ(eval(30, {0.0, 1.0, 1.0}, {{0.5, 1.0}}), 0.0);
  // 25 with DIM 2: its pulses would read before x0; with zero amplitudes only the line is left.
  EXPECT_EQ(eval(25, {1.0, 1.0}, {{1.0, 2.0}}), 0.0);
}

TEST(TestFunctions, UnassignedNumbersGiveZeroAndKeepTheOptimum) {
  double optimum = 0;
  eval(7, {0.0}, {}, &optimum);
  double known = 1.0;
  const double x = 0.3;
  const FitnessInput input{&x, 1, nullptr, 0};
  EXPECT_EQ(testFunction(9, input, known), 0.0);
  EXPECT_EQ(known, 1.0);
  EXPECT_FALSE(isNumberedFunction(9));
  EXPECT_TRUE(isNumberedFunction(25));
}

}  // namespace
}  // namespace kelmo
