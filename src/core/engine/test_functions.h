#pragma once

// The objectives the engine maximises. Numbers 0-7 take x[0]; 10 takes all variables; 20, 21, 22,
// 25 and 30 fit a model curve to the data points (fitness = minus the sum of squared errors).

#include "core/experiment/experiment.h"

namespace kelmo {

struct FitnessInput {
  const double* x;  // the variables x[0 .. dim-1]
  int dim;
  const DataPoint* points;
  int pointCount;
};

// The fitness of test function `number` at the input. Every numbered function also writes its
// known optimum; other numbers give 0 and leave the optimum as it was. Variables that a fitting
// model reads beyond 0 .. dim-1 (an incomplete last group) count as 0.0.
double testFunction(int number, const FitnessInput& input, double& knownOptimum);

// Whether a function of this number exists (0-7, 10, 20, 21, 22, 25, 30).
bool isNumberedFunction(int number);

}  // namespace kelmo
