#pragma once

// The few rules of the experiment that apply outside a validation: what a change of mode or
// selection type does to the record, which fields the function number enables, and the ranges
// of the P3 spin buttons.

#include "core/experiment/experiment.h"
#include "core/experiment/validation.h"

namespace kelmo {

// "&Niz eksperimenata 1": each minimum above its maximum is lowered to it: P1 and P2 by value,
// P3 % and P4 % when their counts at P1 max are in the wrong order as well (as the validation
// compares them), so that a valid series stays as it is.
void lowerMinimaToMaxima(Experiment& experiment);

// Tournament selection: each P4 percentage (min, max, step) below 10 is raised to 10.
void raiseTournamentP4(Experiment& experiment);

// The dimension field is open for function numbers from 10 on (and not during a run), the data
// points from 20 on.
bool dimensionEditable(int functionNumber, bool running);
bool dataPointsEditable(int functionNumber);

// Ranges of the P3 spin buttons for the population limits of the record.
P3SpinRanges p3SpinRanges(const Experiment& experiment);

}  // namespace kelmo
