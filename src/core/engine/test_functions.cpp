/*
 * Computes the fitness the engine maximises for a numbered test function. Functions 0 to 7 read
 * only x[0], and 10 uses the sum of squares of all variables. The others score a model curve
 * against the data points through fit. Model helpers index through Variables, so indices outside
 * 0..dim-1 read as zero. Every numbered case also stores its known optimum.
 */
#include "core/engine/test_functions.h"

#include <cmath>

namespace kelmo {
namespace {

// Arithmetic is written in the order of the formulas: results are part of the output files.
constexpr double kTenPi = 31.41592654;
constexpr double kHalfPi = 1.570796327;

double square(double v) { return v * v; }

class Variables {
 public:
  explicit Variables(const FitnessInput& input) : x_(input.x), dim_(input.dim) {}
  // Out-of-range reads give 0.0. With dim 5, squareWaves reads x[5] and x[6] as 0, so that wave
  // has width and start 0 and adds nothing.
  double operator[](int i) const { return i >= 0 && i < dim_ ? x_[i] : 0.0; }

 private:
  const double* x_;
  int dim_;
};

double powerPairs(const Variables& x, int dim, double t) {  // 20
  double g = 0.0;
  // Pairs of coefficient and exponent run up to k = dim/2 - 1. With dim 5, k takes 0 and 1, and
  // x[4] is never read.
  for (int k = 0; k <= dim / 2 - 1; ++k) g = g + x[2 * k] * std::pow(t, x[2 * k + 1]);
  return g;
}

double polynomial(const Variables& x, int dim, double t) {  // 21
  double g = 0.0;
  for (int i = 0; i < dim; ++i) g = g + x[i] * std::pow(t, static_cast<double>(i));
  return g;
}

double lineAndSines(const Variables& x, int end, double t) {  // 22 and the first part of 25
  double g = x[0] + x[1] * t;
  for (int i = 2; i < end; i += 3) g = g + x[i] * std::sin(x[i + 1] * t + x[i + 2]);
  return g;
}

double sinesAndPulses(const Variables& x, int dim, double t) {  // 25
  // The last nine variables form three pulses, and the sines before them take groups of three from
  // x[2] up to dim - 9. With dim 14 that is one sine (x[2..4]) and pulses starting at x[5], x[8]
  // and x[11].
  double g = lineAndSines(x, dim - 9, t);
  for (int i = dim - 9; i <= dim - 3; i += 3) {
    // pow(cosh(...), -2) is the squared hyperbolic secant, a bump of height x[i].
    g = g + x[i] * std::pow(std::cosh(x[i + 1] * t + x[i + 2]), -2.0);
  }
  return g;
}

double squareWaves(const Variables& x, int dim, double t) {  // 30
  double g = x[0];
  for (int i = 1; i < dim; i += 3) {
    const double h = x[i];
    const double w = x[i + 1];
    const double s = x[i + 2];
    // A wave adds +h on [s, s+w) and -h on [s+w, s+2w). With w <= 0 both intervals are empty.
    if (t >= s && t < s + w) {
      g = g + h;
    } else if (t >= s + w && t < s + 2 * w) {
      g = g - h;
    }
  }
  return g;
}

template <typename Model>
double fit(const FitnessInput& input, Model model) {
  const Variables x(input);
  double sum = 0.0;
  for (int j = 0; j < input.pointCount; ++j) {
    const DataPoint& p = input.points[j];
    sum = sum + square(model(x, input.dim, p.t) - p.y);
  }
  // The sum is negated so that a smaller error gives a higher fitness. With no data points the
  // fitness is 0.
  return -sum;
}

}  // namespace

// Lists exactly the numbers handled by the cases of testFunction.
bool isNumberedFunction(int number) {
  return (number >= 0 && number <= 7) || number == 10 || number == 20 || number == 21 ||
         number == 22 || number == 25 || number == 30;
}

double testFunction(int number, const FitnessInput& input, double& knownOptimum) {
  const double x = input.x[0];
  switch (number) {
    case 0:
      knownOptimum = 2.850274;
      return x * std::sin(kTenPi * x) + 1;
    case 1:
      knownOptimum = 4.771199;
      return std::sin(kTenPi * x * x) / x;
    case 2:
      knownOptimum = 3.8650132;
      return std::sin(kTenPi * x * x) * (x * x);
    case 3:
      knownOptimum = 45.555967;
      return std::pow(x, std::sin(x));
    case 4:
      knownOptimum = 5.747734;
      return x * std::cos(std::tan(x));
    case 5:
      knownOptimum = 2.987384;
      return x * std::cos(std::tan(std::pow(x, 0.5)));
    case 6:
      knownOptimum = 4.632549;
      return x * std::sin(30 * (kHalfPi - std::atan(x)) / x);
    case 7: {
      knownOptimum = 1.0;
      const double sx = std::sin(x);
      return 0.5 - (sx * sx - 0.5) / (1 + 0.001 * x * x) / (1 + 0.001 * x * x);
    }
    case 10: {
      knownOptimum = 1.0;
      double s = 0.0;
      for (int i = 0; i < input.dim; ++i) s = s + square(input.x[i]);
      return 0.5 - (square(std::sin(std::pow(s, 0.5))) - 0.5) / square(1 + 0.001 * s);
    }
    case 20:
      knownOptimum = 0.0;
      return fit(input, powerPairs);
    case 21:
      knownOptimum = 0.0;
      return fit(input, polynomial);
    case 22:
      knownOptimum = 0.0;
      return fit(input,
                 [](const Variables& v, int dim, double t) { return lineAndSines(v, dim, t); });
    case 25:
      knownOptimum = 0.0;
      return fit(input, sinesAndPulses);
    case 30:
      knownOptimum = 0.0;
      return fit(input, squareWaves);
    default:
      return 0.0;
  }
}

}  // namespace kelmo
